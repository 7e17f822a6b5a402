// The uninstall procedure: the lock, the running check, then the phase the command line
// asked for.
#include <utility>

#include "common/package_files.h"
#include "common/path_text.h"
#include "common/program_path.h"
#include "common/text.h"
#include "description/versioned_title.h"
#include "language/language_lines.h"
#include "procedure/installation_lock.h"
#include "procedure/running_check.h"
#include "record/install_recorder.h"
#include "uninstall/uninstall_procedure.h"
#include "uninstall/uninstall_rules.h"

namespace {
// The first phase lets go of the lock just before it starts its copy: the copy allows it
// a moment to do so.
constexpr unsigned long kHandOverLockWaitMs = 5000;

// The running program's folder no longer holds the description: the undone install was
// the one this program came from. Its file moves to the temporary folder and goes at
// the next restart, its folder goes now when empty. False when the folder still holds
// the description (an installation that stays).
bool RemoveUndoneProgram(const UninstallInputs& inputs) {
    const std::wstring programPath = GetProgramPath(CutProgramPath::IsNoPath);
    const std::wstring setupFolder = FolderOfPath(programPath);
    if (setupFolder.empty()) return false;
    if (GetFileAttributesW((setupFolder + kDescriptionFileName).c_str()) != INVALID_FILE_ATTRIBUTES)
        return false;
    const std::wstring temp = WithTrailingBackslash(inputs.folders.temp);
    if (!inputs.folders.temp.empty()) {
        const std::wstring moved = temp + L"~" + DecimalText(GetCurrentProcessId()) + L" " +
                                   inputs.description.GetSetupFilename();
        if (MoveFileExW(programPath.c_str(), moved.c_str(), MOVEFILE_REPLACE_EXISTING))
            MoveFileExW(moved.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    }
    SetCurrentDirectoryW(temp.c_str());
    RemoveDirectoryW(setupFolder.c_str());  // a folder still holding others' files stays
    return true;
}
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
    // When that undid the installation this program was started from, only the program
    // itself is left of it (a running program's file cannot be deleted): it goes at the
    // next restart with its folder, and there is nothing more to remove.
    if (InstallRecorder::FinishPending(inputs.description.GetApplicationTitle()) &&
        !inputs.fromTemp && RemoveUndoneProgram(inputs)) {
        return ProcedureOutcome{};
    }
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
