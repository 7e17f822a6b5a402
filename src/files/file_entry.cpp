/*
 * Turns one listed path and its shortcut text into an InstallEntry by reading the marks at the
 * front and end of each.
 */
#include "files/file_entry.h"

InstallEntry ReadInstallEntry(const std::wstring& path, const std::wstring& shortcut,
                              bool applicationEntry) {
    InstallEntry entry;
    entry.path = path;
    entry.removalOnly = !path.empty() && path[0] == L'-';
    entry.isFolder = applicationEntry && !path.empty() && path.back() == L'\\';
    entry.sourcePath = entry.isFolder ? path.substr(0, path.size() - 1) : path;
    entry.hasShortcut = !shortcut.empty();
    // Without shortcut text, every shortcut field keeps its default.
    if (!entry.hasShortcut) return entry;

    std::wstring name = shortcut;
    if (name[0] == L'+') {
        entry.onDesktop = true;
        name.erase(0, 1);
    }
    entry.desktopName = name;
    // Example: "+Setup Tool" gives desktop name "Setup Tool", Start-menu name "Uninstall Tool" and
    // the uninstall argument.
    if (name.compare(0, 5, L"Setup") == 0) {
        entry.startMenuName = L"Uninstall" + name.substr(5);
        entry.uninstallArguments = true;
    } else {
        entry.startMenuName = name;
    }
    return entry;
}
