// The rules of the uninstall procedure that need no platform: the hand-over to the
// copy in the temporary folder, the reading of an "Application files" entry for
// removal. The guards that keep every removal inside its folder are the path rules of
// common/path_text.h. Portable.
#pragma once

#include <string>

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

// Whether the awaited second phase's exit code says that its removal ran (completely, or
// with files, folders, shortcuts or registry entries left over). Any other code (a
// refusal at start, the running application, no installation folder, a lost copy) means
// the installation is still there and keeps its setup program.
bool SecondPhaseRemovalRan(unsigned long exitCode);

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
