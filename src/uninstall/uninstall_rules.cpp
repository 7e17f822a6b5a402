#include "uninstall/uninstall_rules.h"

#include "common/path_text.h"
#include "common/text.h"
#include "files/file_entry.h"
#include "language/language_file.h"
#include "language/language_lines.h"

bool IsLanguageFileName(const std::wstring& name) {
    return StartsWith(name, L"Text") && EndsWith(name, kLanguageFileExtension);
}

bool SecondPhaseRemovalRan(unsigned long exitCode) {
    namespace lines = language_line;
    // The removal's own failures, which it reports and goes on from: its exit code is the
    // line of the first. Without the temporary folder it leaves only its copies.
    static const std::size_t ranDespite[] = {
        lines::kNoTempFolder,           lines::kFolderNotDeleted,
        lines::kFileNotDeleted,         lines::kDesktopShortcutNotDeleted,
        lines::kStartMenuShortcutNotDeleted, lines::kInstallFolderNotRemoved,
        lines::kUninstallKeyNotDeleted, lines::kRegistryValueNotDeleted,
    };
    if (exitCode == 0) return true;
    for (std::size_t line : ranDespite)
        if (exitCode == line) return true;
    return false;
}

std::wstring SecondPhaseParameters(const std::wstring& setupFolder,
                                   const std::wstring& extraArguments) {
    std::wstring parameters = L"-UninstallFromTemp -InstallFolder=\"" +
                              WithoutTrailingBackslashes(setupFolder) + L"\\\\\"";
    if (!extraArguments.empty()) parameters += L" " + extraArguments;
    return parameters;
}

UninstallEntry ReadUninstallEntry(const std::wstring& path, const std::wstring& shortcut) {
    UninstallEntry entry;
    entry.name = StartsWith(path, L"-") ? path.substr(1) : path;
    entry.isFolder = EndsWith(entry.name, L"\\");
    if (entry.isFolder) entry.name.pop_back();
    // The shortcut names follow the install's own rule, so both always agree.
    const InstallEntry installed = ReadInstallEntry(path, shortcut, true);
    entry.hasShortcut = installed.hasShortcut;
    entry.onDesktop = installed.onDesktop;
    entry.desktopName = installed.desktopName;
    entry.startMenuName = installed.startMenuName;
    return entry;
}
