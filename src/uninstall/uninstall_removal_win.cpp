// Second uninstall phase: the copy in the temporary folder removes the installed
// application, the temporary copies it can, and schedules its own file for deletion at
// the next restart.
#include "ui/setup_dialog.h"

#include <commctrl.h>

#include "install/file_operations.h"
#include "ui/framework/win_app.h"
#include "uninstall/uninstall_phases.h"
#include "uninstall/uninstall_rules.h"

namespace {

namespace lines = uninstall_lines;

constexpr wchar_t kDescriptionFile[] = L"Setup.eif";
constexpr DWORD kProgressStepMs = 250;

class Removal {
public:
    explicit Removal(SetupDialog& dialog)
        : dialog_(dialog),
          description_(dialog.GetSetupDescription()),
          folder_(dialog.GetInstallationFolderText()),
          title_(dialog.GetVersionedTitle()) {}

    void Run();

private:
    void Warn(size_t line, UINT icon = MB_ICONEXCLAMATION) const {
        dialog_.ShowMessageBox(dialog_.GetText(line), dialog_.GetText(lines::kCaption),
                               MB_OK | icon);
    }
    // The path that could not be removed, under the program's name, so the user can
    // delete it by hand.
    void ShowPath(const std::wstring& path) const {
        const WinApp* app = WinApp::Get();
        dialog_.ShowMessageBox(path, app ? app->GetAppName() : std::wstring(), MB_OK);
    }
    // A name that would leave its folder counts as not deleted: nothing outside is touched.
    static bool DeleteInside(const std::wstring& folder, const std::wstring& name) {
        return IsNameInsideFolder(name) && DeleteFileInFolder(folder, name);
    }

    void RemoveEntry(const UninstallEntry& entry) const;
    void RemoveShortcuts(const UninstallEntry& entry) const;
    void RemoveTemporaryCopies(const std::wstring& tempFolder);
    void RemoveRegistryEntries();
    void RunProgressDown() const;

    SetupDialog& dialog_;
    SetupDescription& description_;
    const std::wstring folder_;
    const std::wstring title_;
};

void Removal::Run() {
    // Every removal happens below this folder, and the folder itself and its parent are
    // removed when empty: a drive, a root or a relative text must never get there.
    if (folder_.empty() || !IsSafeInstallationFolder(folder_)) {
        Warn(lines::kNoInstallFolder);
        dialog_.EndDialog(1);
        return;
    }

    std::wstring path;
    std::wstring shortcut;
    for (bool more = description_.GetFirstApplicationFile(path, shortcut); more;
         more = description_.GetNextApplicationFile(path, shortcut)) {
        RemoveEntry(ReadUninstallEntry(path, shortcut));
    }

    if (!RemoveFolderAndParent(folder_)) Warn(lines::kInstallFolderNotRemoved, MB_ICONINFORMATION);

    // The program group goes only when empty; an unknown Start menu folder names none.
    const std::wstring startMenu = description_.GetStartMenuFolder();
    if (!startMenu.empty() && IsNameInsideFolder(title_)) {
        RemoveDirectoryW(
            (startMenu + L"\\" + title_).c_str());  // result ignored: may hold other entries
    }

    // Without the temporary folder the copies cannot be told apart from other files:
    // they and the running program are left alone.
    const std::wstring tempFolder = description_.GetTempFolder();
    if (tempFolder.empty()) {
        Warn(lines::kNoTempFolder);
    } else {
        RemoveTemporaryCopies(tempFolder);
    }

    RemoveRegistryEntries();
    RunProgressDown();

    dialog_.ShowMessageBox(dialog_.GetText(lines::kRemoved) + L" " + title_,
                           dialog_.GetText(lines::kCaption), MB_OK | MB_ICONINFORMATION);
    dialog_.EndDialog(0);
}

void Removal::RemoveEntry(const UninstallEntry& entry) const {
    const std::wstring path = folder_ + L"\\" + entry.name;
    if (entry.isFolder) {
        if (!IsNameInsideFolder(entry.name) || !DeleteFolderTree(path)) {
            Warn(lines::kFolderNotDeleted);
            ShowPath(path);
        }
    } else if (!DeleteInside(folder_, entry.name)) {
        Warn(lines::kFileNotDeleted);
        ShowPath(path);
    }
    if (entry.hasShortcut) RemoveShortcuts(entry);
}

// The desktop shortcut is looked for whatever the user chose at installation; a missing
// one counts as deleted.
void Removal::RemoveShortcuts(const UninstallEntry& entry) const {
    if (entry.onDesktop &&
        !DeleteInside(description_.GetDesktopFolder(), entry.desktopName + L".lnk")) {
        Warn(lines::kDesktopShortcutNotDeleted);
    }
    if (!DeleteInside(description_.GetStartMenuFolder(),
                      title_ + L"\\" + entry.startMenuName + L".lnk")) {
        Warn(lines::kStartMenuShortcutNotDeleted);
    }
}

// Results are ignored: a copy left behind harms nobody.
void Removal::RemoveTemporaryCopies(const std::wstring& tempFolder) {
    DeleteInside(tempFolder, kDescriptionFile);
    DeleteInside(tempFolder, description_.GetScreenshotFilename());
    std::wstring path;
    std::wstring shortcut;
    for (bool more = description_.GetFirstApplicationFile(path, shortcut); more;
         more = description_.GetNextApplicationFile(path, shortcut)) {
        if (IsLanguageFileName(path)) DeleteInside(tempFolder, path);
    }

    // The running program normally cannot be deleted; the system deletes it at the next
    // restart instead.
    const std::wstring setupFilename = description_.GetSetupFilename();
    if (!IsNameInsideFolder(setupFilename) || DeleteFileInFolder(tempFolder, setupFilename)) return;
    const std::wstring running = WithTrailingBackslash(tempFolder) + setupFilename;
    MoveFileExW(running.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);  // result ignored
}

void Removal::RemoveRegistryEntries() {
    const RegistryAccess& registry = dialog_.GetRegistryAccess();
    std::wstring type;
    std::wstring keyPath;
    std::wstring valueName;
    std::wstring data;
    if (description_.GetFirstUninstallRegistrySetting(type, keyPath, valueName, data) &&
        !registry.DeleteKey(keyPath)) {
        dialog_.ShowMessageBox(dialog_.GetText(lines::kUninstallKeyNotDeleted), title_,
                               MB_OK | MB_ICONEXCLAMATION);
    }

    std::wstring value;
    for (bool more = description_.GetFirstRegistryValueToUninstall(value); more;
         more = description_.GetNextRegistryValueToUninstall(value)) {
        if (!registry.DeleteValue(value)) {
            dialog_.ShowMessageBox(dialog_.GetText(lines::kRegistryValueNotDeleted), title_,
                                   MB_OK | MB_ICONEXCLAMATION);
        }
    }
}

// Twenty steps from 95 to 0, a quarter second each.
void Removal::RunProgressDown() const {
    const HWND bar = dialog_.GetProgressBar();
    for (int position = 95; position >= 0; position -= 5) {
        SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
        Sleep(kProgressStepMs);
    }
}

}  // namespace

void RunRemovalPhase(SetupDialog& dialog) {
    Removal(dialog).Run();
}
