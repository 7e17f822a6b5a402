// First uninstall phase: the installed setup program cannot delete itself, so it hands
// the removal to a copy of itself in the temporary folder and ends.
#include "ui/setup_dialog.h"

#include <shellapi.h>

#include "uninstall/uninstall_phases.h"
#include "uninstall/uninstall_rules.h"

namespace {

constexpr DWORD kModulePathLength = 260;
constexpr wchar_t kDescriptionFile[] = L"Setup.eif";

// Shows the line under the procedure's caption and ends the dialog with 1.
void Stop(SetupDialog& dialog, size_t line) {
    dialog.ShowMessageBox(dialog.GetText(line), dialog.GetText(uninstall_lines::kCaption),
                          MB_OK | MB_ICONEXCLAMATION);
    dialog.EndDialog(1);
}

// Copies folder + name to tempFolder + name, overwriting. A name that would leave either
// folder is not copied.
bool CopyToTemp(const std::wstring& setupFolder, const std::wstring& tempFolder,
                const std::wstring& name) {
    if (!IsNameInsideFolder(name)) return false;
    return CopyFileW((setupFolder + name).c_str(), (tempFolder + name).c_str(), FALSE) != FALSE;
}

}  // namespace

void RunHandOverPhase(SetupDialog& dialog) {
    // One more element than the size given, so the text always ends within the buffer.
    wchar_t modulePath[kModulePathLength + 1] = {};
    const DWORD length = GetModuleFileNameW(nullptr, modulePath, kModulePathLength);
    std::wstring setupFolder;
    if (length == 0 || length >= kModulePathLength ||
        !SetupFolderOfProgramPath(std::wstring(modulePath, length), setupFolder)) {
        Stop(dialog, uninstall_lines::kNoSetupFolder);
        return;
    }

    SetupDescription& description = dialog.GetSetupDescription();
    std::wstring tempFolder = description.GetTempFolder();
    if (tempFolder.empty()) {
        Stop(dialog, uninstall_lines::kNoTempFolder);
        return;
    }
    tempFolder = WithTrailingBackslash(tempFolder);

    const std::wstring setupFilename = description.GetSetupFilename();
    for (const std::wstring& name :
         {setupFilename, description.GetScreenshotFilename(), std::wstring(kDescriptionFile)}) {
        if (!CopyToTemp(setupFolder, tempFolder, name)) {
            Stop(dialog, uninstall_lines::kHandOverFailed);
            return;
        }
    }

    // The copy needs the language files to show its texts; a missing one only costs
    // that language.
    std::wstring path;
    std::wstring shortcut;
    for (bool more = description.GetFirstApplicationFile(path, shortcut); more;
         more = description.GetNextApplicationFile(path, shortcut)) {
        if (IsLanguageFileName(path)) CopyToTemp(setupFolder, tempFolder, path);
    }

    const std::wstring parameters = SecondPhaseParameters(setupFolder);
    const HINSTANCE started = ShellExecuteW(nullptr, L"open", (tempFolder + setupFilename).c_str(),
                                            parameters.c_str(), tempFolder.c_str(), SW_SHOW);
    if (reinterpret_cast<INT_PTR>(started) <= 32) {
        Stop(dialog, uninstall_lines::kHandOverFailed);
        return;
    }
    dialog.EndDialog(1);
}
