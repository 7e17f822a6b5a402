// The uninstall procedure: the running check, then the phase the command line asked for.
#include <utility>

#include "description/versioned_title.h"
#include "language/language_lines.h"
#include "procedure/running_check.h"
#include "uninstall/uninstall_procedure.h"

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
    return RunHandOverPhase(inputs, ui);
}
