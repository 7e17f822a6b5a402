/*
 * Builds the website address, the support mail address and the chosen-folder label by plain
 * concatenation, and turns a folder picked in the browser into the installation folder.
 */
#include "ui/support_links.h"

#include "common/path_text.h"

std::wstring BuildWebsiteAddress(const std::wstring& websiteHome) {
    return L"http://" + websiteHome;
}

std::wstring BuildSupportMailAddress(const std::wstring& email, const std::wstring& subjectStart,
                                     const std::wstring& applicationTitle,
                                     const std::wstring& versionLong) {
    return L"mailto:" + email + L"?subject=" + subjectStart + L" " + applicationTitle + L" V" +
           versionLong;
}

std::wstring BuildChosenFolderLabel(const std::wstring& languageLine) {
    return languageLine + L": ";
}

bool ChooseInstallFolder(const std::wstring& picked, const std::wstring& configured,
                         std::wstring& folder) {
    // A drive root, or a pick that is already an installation folder, is taken exactly as picked.
    if (IsDriveRoot(picked) || IsInstallationFolder(WithoutTrailingBackslashes(picked))) {
        folder = picked;
        return true;
    }
    // Otherwise the configured folder's last level goes below the pick: "D:\Apps" with "C:\Program
    // Files\Viewer" gives "D:\Apps\Viewer".
    const std::wstring name = LastPathLevel(WithoutTrailingBackslashes(configured));
    const std::wstring below = JoinPath(picked, name);
    // On refusal, folder keeps its old value.
    if (picked.empty() || name.empty() || !IsInstallationFolder(below)) return false;
    folder = below;
    return true;
}
