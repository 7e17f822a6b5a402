// Addresses handed to the shell by the website and support e-mail buttons, and the
// installation folder chosen in the folder browser with its label. Portable.
#pragma once

#include <string>

// "http://" and the "Website Home" value. The value is taken as it stands: one that
// already carries a scheme gets a second one.
std::wstring BuildWebsiteAddress(const std::wstring& websiteHome);

// "mailto:" + e-mail + "?subject=" + subject start + " " + title + " V" + long version.
// Nothing is percent-encoded: blanks, "?" and "&" in the values go in unchanged.
std::wstring BuildSupportMailAddress(const std::wstring& email, const std::wstring& subjectStart,
                                     const std::wstring& applicationTitle,
                                     const std::wstring& versionLong);

// Label of IDC_INSTALL_FOLDER_LABEL once a folder has been chosen: the language line and ": ".
std::wstring BuildChosenFolderLabel(const std::wstring& languageLine);

// The installation folder that a folder picked in the browser gives: the folder as it
// stands when it is a drive's root (its install record lets the uninstall remove exactly
// what went there) or an installation folder (common/path_text.h, the rule that the
// -folder= option and the uninstall keep too); a share's root gets the last level of the
// configured "Install Folder" ("\\server\share" -> "\\server\share\Example Viewer").
// False for anything else, which is not taken.
bool ChooseInstallFolder(const std::wstring& picked, const std::wstring& configured,
                         std::wstring& folder);
