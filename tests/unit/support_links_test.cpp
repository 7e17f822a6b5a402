// The addresses of the website and support e-mail buttons, the chosen folder and its label.
#include "ui/support_links.h"

#include <gtest/gtest.h>

namespace {

TEST(SupportLinksTest, WebsiteAddressPutsTheSchemeInFrontOfTheValueAsItStands) {
    const struct {
        const wchar_t* home;
        const wchar_t* address;
    } cases[] = {
        {L"www.example.com", L"http://www.example.com"},
        {L"www.example.com/support page?a=1&b=2", L"http://www.example.com/support page?a=1&b=2"},
        {L"http://www.example.com", L"http://http://www.example.com"},  // no scheme test
        {L"", L"http://"},
        {L"b\u00fccher.example", L"http://b\u00fccher.example"},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(BuildWebsiteAddress(item.home), item.address)
            << testing::PrintToString(item.home);
    }
}

TEST(SupportLinksTest, MailAddressJoinsThePartsInOrderWithoutEncoding) {
    const struct {
        const wchar_t* email;
        const wchar_t* subjectStart;
        const wchar_t* title;
        const wchar_t* version;
        const wchar_t* address;
    } cases[] = {
        {L"support@example.com", L"Support request for", L"Example Viewer", L"1.0.3",
         L"mailto:support@example.com?subject=Support request for Example Viewer V1.0.3"},
        // An address with its own query keeps it; the subject adds a second "?".
        {L"help@example.com?cc=boss@example.com", L"Hi", L"App", L"2",
         L"mailto:help@example.com?cc=boss@example.com?subject=Hi App V2"},
        // Characters that a URL would encode go in unchanged.
        {L"a b@example.com", L"50% & more", L"T\u00e4st #1", L"1.0 beta",
         L"mailto:a b@example.com?subject=50% & more T\u00e4st #1 V1.0 beta"},
        // Empty values leave their separators.
        {L"", L"", L"", L"", L"mailto:?subject=  V"},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(BuildSupportMailAddress(item.email, item.subjectStart, item.title, item.version),
                  item.address)
            << testing::PrintToString(item.email);
    }
}

TEST(SupportLinksTest, ChosenFolderLabelAppendsColonAndBlank) {
    EXPECT_EQ(BuildChosenFolderLabel(L"Chosen installation folder"),
              L"Chosen installation folder: ");
    EXPECT_EQ(BuildChosenFolderLabel(L""), L": ");
}

}  // namespace

// The browser's pick against the rule that the uninstall keeps: a drive's root stands as
// chosen, a share's root gets the application's folder, what the uninstall would refuse
// is not taken.
TEST(SupportLinksTest, ChosenFolderFollowsTheInstallationFolderRule) {
    const std::wstring configured = L"C:\\Program Files\\Example Viewer";
    struct Case {
        std::wstring picked;
        bool taken;
        std::wstring folder;
    };
    const Case cases[] = {
        {L"D:\\Apps\\Viewer", true, L"D:\\Apps\\Viewer"},  // as it stands
        {L"C:\\", true, L"C:\\"},
        {L"\\\\server\\share", true, L"\\\\server\\share\\Example Viewer"},
        {L"\\\\server\\share\\Apps", true, L"\\\\server\\share\\Apps"},
        {L"C:\\" + std::wstring(250, L'a'), false, L""},  // too long to be created
        {L"", false, L""},
    };
    for (const Case& c : cases) {
        std::wstring folder = L"unchanged";
        EXPECT_EQ(ChooseInstallFolder(c.picked, configured, folder), c.taken);
        EXPECT_EQ(folder, c.taken ? c.folder : L"unchanged");
    }
    // Without a configured folder name a share's root stays refused.
    std::wstring folder;
    EXPECT_FALSE(ChooseInstallFolder(L"\\\\server\\share", L"", folder));
}
