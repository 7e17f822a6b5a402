#include "ui/support_links.h"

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
