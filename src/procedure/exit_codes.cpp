/*
 * Lists every exit code with a short meaning for the administrators' table, and chooses the exit
 * code for a procedure's outcome. The table mixes the program's own codes with language line
 * numbers passed through ExitCodeOfLine, which returns the line number itself as the code.
 * ExitCodeOf checks the outcome's fields in a fixed order and returns the first one that applies.
 */
#include "procedure/exit_codes.h"

#include "language/language_lines.h"

namespace {

// The codes from 320 up are the lines of the messages that end a procedure.
using namespace language_line;

// Rows are written so that codes ascend: the program's own codes first, then the language lines,
// then 1618 last. A new row goes where its number falls.
const ExitCodeRow kTable[] = {
    {kExitSuccess, "installed, or removed completely"},
    {kExitCancelled, "cancelled by the user (the dialog was closed without installing)"},
    {kExitUnexpectedFailure,
     "an unexpected failure ended the run (memory exhausted, for instance)"},
    {kExitDescriptionUnreadable, "Setup.eif is missing or damaged"},
    {kExitLanguageFileFailed, "no language file could be loaded"},
    {kExitBadOption, "an unknown, repeated or misplaced option"},
    {kExitFolderNotUsable, "the -folder= path is relative, empty, a drive's root or malformed"},
    {kExitLogNotWritable, "the -log= file cannot be written"},
    {kExitAlreadyRunning, "another copy of this setup is open"},
    {kExitNoDialog, "the dialog could not be created"},
    {kExitSecondPhaseLost, "the removal copy could not be awaited or gave no exit code"},
    {ExitCodeOfLine(kApplicationRunning), "the application is running; nothing was changed"},
    {ExitCodeOfLine(kProcessorNotSupported), "the processor is not supported"},
    {ExitCodeOfLine(kNoSystemFolder), "the system folder is unknown"},
    {ExitCodeOfLine(kRegistryWriteFailed), "a registry value could not be written"},
    {ExitCodeOfLine(kRegistryTypeUnknown),
     "a registry value of an unknown type in the description"},
    {ExitCodeOfLine(kInstallFolderFailed), "the installation folder cannot be created"},
    {ExitCodeOfLine(kProgramGroupFailed),
     "installed, but the Start menu group could not be created"},
    {ExitCodeOfLine(kCopyFailed), "a file or folder could not be copied"},
    {ExitCodeOfLine(kNoSetupFolder), "the setup program's own folder is unknown"},
    {ExitCodeOfLine(kNoTempFolder), "the temporary folder is unknown"},
    {ExitCodeOfLine(kHandOverFailed), "the temporary copy cannot be made or started"},
    {ExitCodeOfLine(kNoInstallFolder), "no installation folder to remove"},
    {ExitCodeOfLine(kFolderNotDeleted), "removed, but a folder of the application remained"},
    {ExitCodeOfLine(kFileNotDeleted), "removed, but a file of the application remained"},
    {ExitCodeOfLine(kDesktopShortcutNotDeleted), "removed, but a desktop shortcut remained"},
    {ExitCodeOfLine(kStartMenuShortcutNotDeleted), "removed, but a Start menu shortcut remained"},
    {ExitCodeOfLine(kInstallFolderNotRemoved), "removed, but the installation folder remained"},
    {ExitCodeOfLine(kUninstallKeyNotDeleted), "removed, but the uninstall registry key remained"},
    {ExitCodeOfLine(kRegistryValueNotDeleted), "removed, but a registry value remained"},
    {kExitAnotherInstallationRunning,
     "another install or uninstall of the application is running; nothing was changed"},
};

}  // namespace

const ExitCodeRow* ExitCodeTable(size_t& count) {
    // The count comes from the array's size, so adding a row needs no other change.
    count = sizeof kTable / sizeof kTable[0];
    return kTable;
}

int ExitCodeOf(const ProcedureOutcome& outcome) {
    // Order of precedence: another running procedure, then the awaited second phase, then the
    // stopping line, then the first reported failure, else success.
    if (outcome.otherProcedureRunning) return kExitAnotherInstallationRunning;
    // The removal copy's own code passes through as it is: a copy that exits with a language
    // line's number makes this run exit with that number too.
    if (outcome.secondPhaseAwaited) return static_cast<int>(outcome.secondPhaseExitCode);
    // Zero means no line for both fields, so a stop outranks any failure reported before it.
    if (outcome.stopLine != 0) return ExitCodeOfLine(outcome.stopLine);
    if (outcome.firstFailureLine != 0) return ExitCodeOfLine(outcome.firstFailureLine);
    return kExitSuccess;
}
