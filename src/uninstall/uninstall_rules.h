// The rules of the uninstall procedure that need no platform: the hand-over to the
// copy in the temporary folder, the reading of an "Application files" entry for
// removal, and the guards that keep every removal inside its folder. Portable.
#pragma once

#include <string>

// The folder of the running setup program: its path up to and including the last
// backslash. False when the path holds no backslash.
bool SetupFolderOfProgramPath(const std::wstring& programPath, std::wstring& setupFolder);

// folder with a backslash at its end (added only when missing).
std::wstring WithTrailingBackslash(const std::wstring& folder);

// A language file travels with the copy: the entry name begins with "Text" and ends
// with ".csv", both compared exactly.
bool IsLanguageFileName(const std::wstring& name);

// The parameters of the second phase: -UninstallFromTemp -InstallFolder="<folder>\\",
// then the extra arguments when there are any. The folder's closing backslash is
// doubled so that it does not escape the quote when the copy splits its arguments
// (the unattended mode); the interactive command-line step, which reads the text as
// it stands, drops both.
std::wstring SecondPhaseParameters(const std::wstring& setupFolder,
                                   const std::wstring& extraArguments = L"");

// An "Application files" entry as the removal reads it.
struct UninstallEntry {
    std::wstring name;      // "-" dropped; a folder without its trailing backslash
    bool isFolder = false;  // the listed name ended with a backslash
    bool hasShortcut = false;
    bool onDesktop = false;      // "+" in front of the shortcut name
    std::wstring desktopName;    // shortcut name without "+"
    std::wstring startMenuName;  // "Setup..." becomes "Uninstall..."
};
UninstallEntry ReadUninstallEntry(const std::wstring& path, const std::wstring& shortcut);

// True for a name that stays inside the folder it is joined to: not empty, not rooted,
// no drive, no wildcard or other character that Windows refuses in names, and no level
// that is empty or made only of dots and blanks ("..", "...", which Windows reads as
// parent folders or strips).
bool IsNameInsideFolder(const std::wstring& name);

// True for an installation folder that the second phase may work in: an absolute folder
// at least one level below a drive root ("C:\App") or below a network share
// ("\\server\share\App"), every level a name that IsNameInsideFolder accepts. A drive
// ("C:"), a root, a relative or drive-relative path and device paths ("\\?\", "\\.\")
// are refused, so that nothing outside an installation is ever removed.
bool IsSafeInstallationFolder(const std::wstring& folder);
