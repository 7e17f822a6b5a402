// The process's exit codes: what a deployment tool reads to tell success from each
// failure. A procedure stopped by a message exits with that message's language line
// number, so the codes 320 to 351 are the lines themselves; the codes below 300 are
// the program's own. No failure exits with 0. Portable.
#pragma once

#include <cstddef>

#include "procedure/procedure_outcome.h"

enum ExitCode : int {
    kExitSuccess = 0,                 // installed, or removed completely
    kExitCancelled = 2,               // the user closed the dialog without installing
    kExitUnexpectedFailure = 3,       // an exception ended the run (memory exhausted, ...)
    kExitDescriptionUnreadable = 10,  // Setup.eif missing or damaged
    kExitLanguageFileFailed = 11,     // no language file could be loaded
    kExitBadOption = 12,              // unknown, repeated or misplaced unattended option
    kExitFolderNotUsable = 13,        // -folder= relative, empty, a root or malformed
    kExitLogNotWritable = 14,         // the -log= file cannot be written
    kExitAlreadyRunning = 15,         // another copy of this setup has its dialog open
    kExitNoDialog = 16,               // the dialog could not be created
    kExitSecondPhaseLost = 17,        // the removal copy ended without an exit code
    // Another install or uninstall of the application is running; nothing was changed.
    // Windows Installer's number, which software distribution systems retry on.
    kExitAnotherInstallationRunning = 1618,
};

// One row of the table that the README shows to administrators.
struct ExitCodeRow {
    int code;
    const char* meaning;
};

// Every exit code, the language lines among them, in ascending order.
const ExitCodeRow* ExitCodeTable(size_t& count);

// A procedure stopped by the message of this language line, or an uninstall that
// reported this line first: the line number is the exit code.
constexpr int ExitCodeOfLine(size_t line) {
    return static_cast<int>(line);
}

// The exit code of a procedure's outcome: 1618 when another procedure of the application
// ran; the awaited copy's own code; the line that
// stopped it; the first failure it reported and went on from; 0 when none.
int ExitCodeOf(const ProcedureOutcome& outcome);
