#include "uninstall/uninstall_rules.h"

#include "common/path_text.h"
#include "common/text.h"
#include "files/file_entry.h"
#include "language/language_file.h"

bool IsLanguageFileName(const std::wstring& name) {
    return StartsWith(name, L"Text") && EndsWith(name, kLanguageFileExtension);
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
