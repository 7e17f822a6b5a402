#include "procedure/exit_codes.h"

namespace {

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
    {320, "the application is running; nothing was changed"},
    {322, "the processor is not supported"},
    {324, "the system folder is unknown"},
    {326, "a registry value could not be written"},
    {327, "a registry value of an unknown type in the description"},
    {328, "the installation folder cannot be created"},
    {329, "installed, but the Start menu group could not be created"},
    {330, "a file or folder could not be copied"},
    {340, "the setup program's own folder is unknown"},
    {341, "the temporary folder is unknown"},
    {342, "the temporary copy cannot be made or started"},
    {343, "no installation folder to remove"},
    {344, "removed, but a folder of the application remained"},
    {345, "removed, but a file of the application remained"},
    {346, "removed, but a desktop shortcut remained"},
    {347, "removed, but a Start menu shortcut remained"},
    {348, "removed, but the installation folder remained"},
    {350, "removed, but the uninstall registry key remained"},
    {351, "removed, but a registry value remained"},
    {kExitAnotherInstallationRunning,
     "another install or uninstall of the application is running; nothing was changed"},
};

}  // namespace

const ExitCodeRow* ExitCodeTable(size_t& count) {
    count = sizeof kTable / sizeof kTable[0];
    return kTable;
}

int ExitCodeOf(const ProcedureOutcome& outcome) {
    if (outcome.otherProcedureRunning) return kExitAnotherInstallationRunning;
    if (outcome.secondPhaseAwaited) return static_cast<int>(outcome.secondPhaseExitCode);
    if (outcome.stopLine != 0) return ExitCodeOfLine(outcome.stopLine);
    if (outcome.firstFailureLine != 0) return ExitCodeOfLine(outcome.firstFailureLine);
    return kExitSuccess;
}
