// Addresses handed to the shell by the website and support e-mail buttons, and the
// label shown in front of a chosen installation folder. Portable.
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
