// An "Application files" or "Data files" entry of the description as the install copies
// it, the uninstall removes it and the packer checks it: its marks and shortcut names.
// Portable.
#pragma once

#include <string>

struct InstallEntry {
    std::wstring path;         // as listed (a folder keeps its trailing backslash)
    bool removalOnly = false;  // "-" in front: not installed, only removed again
    bool isFolder = false;     // application entries ending with a backslash
    std::wstring sourcePath;   // path without the folder's trailing backslash
    bool hasShortcut = false;
    bool onDesktop = false;           // "+" in front of the shortcut name
    std::wstring desktopName;         // shortcut name without "+"
    std::wstring startMenuName;       // "Setup..." becomes "Uninstall..."
    bool uninstallArguments = false;  // the renamed setup shortcut gets "-uninstall"
};

// applicationEntry: folders are recognised only in "Application files".
InstallEntry ReadInstallEntry(const std::wstring& path, const std::wstring& shortcut,
                              bool applicationEntry);
