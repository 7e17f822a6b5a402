// The uninstall procedure: the running check, then the phase the command line asked for.
#include <utility>

#include "description/versioned_title.h"
#include "language/language_lines.h"
#include "procedure/installation_lock.h"
#include "procedure/running_check.h"
#include "uninstall/uninstall_procedure.h"

ProcedureOutcome RunUninstall(UninstallInputs inputs, ProcedureUi& ui) {
    // Before anything is asked or written: another install or uninstall of the application
    // ends this one with nothing changed. The first phase lets go before its copy starts.
    InstallationLock lock(inputs.description.GetApplicationTitle());
    if (!lock.Held()) {
        ProcedureMessage message;
        message.text = AnotherInstallationRunningText();
        message.caption = ui.LanguageText(language_line::kUninstallCaption);
        message.style = MB_OK | MB_ICONEXCLAMATION;
        ui.ShowMessage(message);
        ProcedureOutcome outcome;
        outcome.otherProcedureRunning = true;
        return outcome;
    }
    if (ConfirmApplicationNotRunning(ui, ShortVersionedTitle(inputs.description),
                                     VersionedTitle(inputs.description)) ==
        RunningCheckResult::Abort) {
        ProcedureOutcome aborted;
        aborted.endCode = EndCode::Finished;
        aborted.abortedAtRunningCheck = true;
        aborted.stopLine = language_line::kApplicationRunning;
        return aborted;
    }
    if (inputs.fromTemp) return RunRemovalPhase(inputs, ui);
    return RunHandOverPhase(inputs, ui, lock);
}
