// The rules of the install procedure that need no platform: entry marks, shortcut
// names, the supported systems, registry number data. Portable.
#pragma once

#include <cstdint>
#include <string>

// An "Application files" or "Data files" entry as the install reads it.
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

// True when the name begins with one of the supported systems, tried in order.
bool IsSupportedOperatingSystem(const std::wstring& name);

// REG_DWORD data: a signed decimal number (leading white space, one sign, digits up to
// the first other character; none gives 0), clamped to the signed 32-bit range, as
// its two's-complement pattern.
uint32_t ParseDwordData(const std::wstring& data);

// The command the system's list of installed programs runs to remove the application:
// the installed setup program in quotes, then " -uninstall". Unquoted, a path with a blank
// ("C:\Program Files\...") would be split there, and the system would first try to start
// "C:\Program.exe".
std::wstring BuildUninstallCommand(const std::wstring& installFolder,
                                   const std::wstring& setupFilename);

// folder + "\" + name: a backslash is always inserted, also after one already there.
// Named apart from the file operations' JoinPath (which adds none after a trailing one):
// two functions of one name and signature in one program would let the linker pick either.
std::wstring JoinInstallPath(const std::wstring& folder, const std::wstring& name);
