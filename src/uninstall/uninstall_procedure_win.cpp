// The uninstall procedure: the running check, then the phase the command line asked for.
#include <utility>

#include "description/versioned_title.h"
#include "language/language_lines.h"
#include "install/install_recorder.h"
#include "procedure/installation_lock.h"
#include "procedure/running_check.h"
#include "uninstall/uninstall_procedure.h"

namespace {
constexpr unsigned long kHandOverLockWaitMs = 5000;
}  // namespace

ProcedureOutcome RunUninstall(UninstallInputs inputs, ProcedureUi& ui) {
    // Before anything is asked or written: another install or uninstall of the application
    // ends this one with nothing changed. The first phase lets go before its copy starts.
    // The copy's first phase lets go just before it starts the copy: the copy allows it a
    // moment to do so.
    InstallationLock lock(inputs.description.GetApplicationTitle(),
                          inputs.fromTemp ? kHandOverLockWaitMs : 0);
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
    // An install of the application that died is undone (or finished) before anything else.
    InstallRecorder::FinishPending(inputs.description.GetApplicationTitle());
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
