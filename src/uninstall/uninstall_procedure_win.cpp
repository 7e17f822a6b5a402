// The uninstall procedure: the lock, the running check, then the phase the command line
// asked for.
#include <utility>

#include "description/versioned_title.h"
#include "language/language_lines.h"
#include "procedure/installation_lock.h"
#include "procedure/running_check.h"
#include "record/install_recorder.h"
#include "uninstall/uninstall_procedure.h"

namespace {
// The first phase lets go of the lock just before it starts its copy: the copy allows it
// a moment to do so.
constexpr unsigned long kHandOverLockWaitMs = 5000;
}  // namespace

UninstallInputs UninstallInputs::For(const LoadedSetup& setup, bool fromTemp,
                                     const std::wstring& installFolder,
                                     SecondPhaseStart secondPhase) {
    UninstallInputs inputs;
    inputs.description = setup.description;
    inputs.folders = setup.folders;
    inputs.language = setup.language;
    inputs.fromTemp = fromTemp;
    inputs.installFolder = installFolder;
    inputs.package = setup.package;
    inputs.secondPhase = std::move(secondPhase);
    return inputs;
}

ProcedureOutcome RunUninstall(UninstallInputs inputs, ProcedureUi& ui) {
    // Before anything is asked or written: another install or uninstall of the application
    // ends this one with nothing changed.
    InstallationLock lock(inputs.description.GetApplicationTitle(),
                          inputs.fromTemp ? kHandOverLockWaitMs : 0);
    if (!lock.Held()) {
        ProcedureMessage message;
        message.kind = MessageKind::Stop;
        message.tone = MessageTone::Warning;
        message.text = AnotherInstallationRunningText();
        message.caption = inputs.language.Line(language_line::kUninstallCaption);
        ui.ShowMessage(message);
        ProcedureOutcome outcome;
        outcome.otherProcedureRunning = true;
        return outcome;
    }
    // An install of the application that died is undone (or finished) before anything else.
    InstallRecorder::FinishPending(inputs.description.GetApplicationTitle());
    if (ConfirmApplicationNotRunning(ui, inputs.language, ShortVersionedTitle(inputs.description),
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
