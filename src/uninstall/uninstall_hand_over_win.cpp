// First uninstall phase: the installed setup program cannot delete itself, so it hands
// the removal to a copy of itself in the temporary folder and ends.
#include <windows.h>

#include <shellapi.h>

#include "common/package_files.h"
#include "common/path_text.h"
#include "common/program_path.h"
#include "common/text.h"
#include "common/win_handles.h"
#include "files/file_operations.h"
#include "language/language_lines.h"
#include "procedure/exit_codes.h"
#include "uninstall/uninstall_procedure.h"
#include "uninstall/uninstall_rules.h"

namespace {

// Shows the line under the procedure's caption; the phase ends with it.
ProcedureOutcome Stop(ProcedureUi& ui, const LanguageTable& language, size_t line) {
    ui.ShowMessage({MessageKind::Stop, MessageTone::Warning, line, language.Line(line),
                    language.Line(language_line::kUninstallCaption)});
    ProcedureOutcome outcome;
    outcome.endCode = EndCode::Finished;
    outcome.stopLine = line;
    outcome.firstFailureLine = line;
    return outcome;
}

// Copies folder + name to tempFolder + name, overwriting: a copy an earlier uninstall left
// there (its program goes only at the next restart) may be read-only, as a package from a
// CD is. A name that would leave either folder is not copied.
bool CopyToTemp(const std::wstring& setupFolder, const std::wstring& tempFolder,
                const std::wstring& name) {
    if (!IsNameInsideFolder(name)) return false;
    return CopyFileOver(JoinPath(setupFolder, name), JoinPath(tempFolder, name));
}

// The copy's process, started by the shell ("open", shown), or none.
UniqueHandle OpenThroughShell(const std::wstring& program, const std::wstring& parameters,
                              const std::wstring& folder) {
    SHELLEXECUTEINFOW execute = {};
    execute.cbSize = sizeof execute;
    execute.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    execute.lpVerb = L"open";
    execute.lpFile = program.c_str();
    execute.lpParameters = parameters.c_str();
    execute.lpDirectory = folder.c_str();
    execute.nShow = SW_SHOW;
    if (!ShellExecuteExW(&execute)) return UniqueHandle();
    return UniqueHandle(execute.hProcess);
}

// The copy's process, started directly with the same command line, folder and show
// state, or none.
UniqueHandle CreateCopyProcess(const std::wstring& program, const std::wstring& parameters,
                               const std::wstring& folder) {
    std::wstring commandLine = L"\"" + program + L"\" " + parameters;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION created = {};
    if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &created)) {
        return UniqueHandle();
    }
    const UniqueHandle thread(created.hThread);
    return UniqueHandle(created.hProcess);
}

// Starts the copy; with `await`, waits for its end and puts its exit code into the
// outcome. False when it cannot be started (or awaited). Nobody may see the copy's
// progress, so the caller's wait for this process can be the only sign that the
// removal is done. The copy the caller waits for is created directly: the shell's start
// first looks the file's type up, which an unattended uninstall would pay for in its time.
// When that fails (a copy the system would only start elevated, say), the shell starts it.
bool StartCopy(const std::wstring& program, const std::wstring& parameters,
               const std::wstring& folder, bool await, ProcedureOutcome& outcome) {
    UniqueHandle process;
    if (await) process = CreateCopyProcess(program, parameters, folder);
    if (!process) process = OpenThroughShell(program, parameters, folder);
    if (!process) return false;
    if (!await) return true;
    DWORD exitCode = 0;
    outcome.secondPhaseAwaited = true;
    if (WaitForSingleObject(process.get(), INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process.get(), &exitCode)) {
        exitCode = kExitSecondPhaseLost;  // started, but its end cannot be told
    }
    outcome.secondPhaseExitCode = exitCode;
    return true;
}

}  // namespace

ProcedureOutcome RunHandOverPhase(UninstallInputs& inputs, ProcedureUi& ui,
                                  InstallationLock& lock) {
    SetupDescription& description = inputs.description;
    ui.BeginStep(L"hand over to the temporary copy");
    // A path cut at the limit could name another folder: it counts as none.
    const std::wstring programPath = GetProgramPath(CutProgramPath::IsNoPath);
    const std::wstring setupFolder = FolderOfPath(programPath);
    if (setupFolder.empty()) {
        return Stop(ui, inputs.language, language_line::kNoSetupFolder);
    }

    std::wstring tempFolder = inputs.folders.temp;
    if (tempFolder.empty()) return Stop(ui, inputs.language, language_line::kNoTempFolder);
    tempFolder = WithTrailingBackslash(tempFolder);

    const std::wstring setupFilename = description.GetSetupFilename();
    for (const std::wstring& name :
         {setupFilename, description.GetScreenshotFilename(), std::wstring(kDescriptionFileName)}) {
        if (!CopyToTemp(setupFolder, tempFolder, name)) {
            return Stop(ui, inputs.language, language_line::kHandOverFailed);
        }
    }
    // The copy refuses to start its removal without the signed list of its files.
    if (inputs.package.IsOn() && !CopyToTemp(setupFolder, tempFolder, kPackageSignatureFileName)) {
        return Stop(ui, inputs.language, language_line::kHandOverFailed);
    }

    // The copy needs the language files to show its texts; a missing one only costs
    // that language.
    std::wstring path;
    std::wstring shortcut;
    for (bool more = description.GetFirstApplicationFile(path, shortcut); more;
         more = description.GetNextApplicationFile(path, shortcut)) {
        if (IsLanguageFileName(path)) CopyToTemp(setupFolder, tempFolder, path);
    }

    const SecondPhaseStart& start = inputs.secondPhase;
    const std::wstring moved =
        tempFolder + L"~" + DecimalText(GetCurrentProcessId()) + L" " + setupFilename;
    bool movedAway = false;
    if (start.await) {
        // This process stays while the copy removes the folder it runs from, and a
        // running program's file cannot be deleted, but it can be renamed: it moves to
        // the temporary folder and goes at the next restart.
        movedAway =
            MoveFileExW(programPath.c_str(), moved.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
        // Nor can a folder be removed while it is a process's current folder.
        SetCurrentDirectoryW(tempFolder.c_str());  // a failure shows as the folder left behind
    }
    ProcedureOutcome outcome;
    const std::wstring copy = tempFolder + setupFilename;
    ui.BeginStep(L"start " + copy);
    lock.Release();
    const bool started = StartCopy(copy, SecondPhaseParameters(setupFolder, start.extraArguments),
                                   tempFolder, start.await, outcome);
    if (movedAway) {
        // A copy that refused or failed before its removal leaves the installation as it
        // was, and so its setup program goes back: otherwise the application would stay
        // installed without an uninstaller after the next restart. Only when it cannot go
        // back (its folder went after all) does it go at the restart.
        const bool removed = started && SecondPhaseRemovalRan(outcome.secondPhaseExitCode);
        if (removed || !MoveFileExW(moved.c_str(), programPath.c_str(), 0)) {
            MoveFileExW(moved.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
        }
    }
    if (!started) return Stop(ui, inputs.language, language_line::kHandOverFailed);
    return outcome;
}
