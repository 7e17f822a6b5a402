#include "uninstall/uninstall_rules.h"

#include <gtest/gtest.h>

#include "common/text.h"

TEST(UninstallRules, SetupFolderIsThePathUpToItsLastBackslash) {
    std::wstring folder = L"unchanged";
    ASSERT_TRUE(SetupFolderOfProgramPath(L"C:\\Program Files\\App\\Setup.exe", folder));
    EXPECT_EQ(folder, L"C:\\Program Files\\App\\");
    ASSERT_TRUE(SetupFolderOfProgramPath(L"\\\\server\\share\\Setup.exe", folder));
    EXPECT_EQ(folder, L"\\\\server\\share\\");
    folder = L"unchanged";
    EXPECT_FALSE(SetupFolderOfProgramPath(L"Setup.exe", folder));
    EXPECT_FALSE(SetupFolderOfProgramPath(L"", folder));
    EXPECT_EQ(folder, L"unchanged");
}

TEST(UninstallRules, HandOverParametersKeepTheTrailingBackslash) {
    // The closing backslash is doubled, so that a split of the arguments keeps the quote.
    EXPECT_EQ(SecondPhaseParameters(L"C:\\Program Files\\Example Viewer\\"),
              L"-UninstallFromTemp -InstallFolder=\"C:\\Program Files\\Example Viewer\\\\\"");
    EXPECT_EQ(SecondPhaseParameters(L"C:\\App", L"-silent"),
              L"-UninstallFromTemp -InstallFolder=\"C:\\App\\\\\" -silent");
    EXPECT_EQ(WithTrailingBackslash(L"C:\\Temp"), L"C:\\Temp\\");
    EXPECT_EQ(WithTrailingBackslash(L"C:\\Temp\\"), L"C:\\Temp\\");
}

TEST(UninstallRules, LanguageFilesBeginWithTextAndEndWithCsvExactly) {
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"Text - English.csv", true},
        {L"Text.csv", true},
        {L"Texts.csv", true},
        {L"text - English.csv", false},
        {L"Text - English.CSV", false},
        {L"-Text - German.csv", false},
        {L"Text - English.csv.bak", false},
        {L" Text.csv", false},
        {L"Setup.eif", false},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(IsLanguageFileName(name), expected) << WideToUtf8(name);
    }
}

TEST(UninstallRules, EntriesDropTheRemovalMarkAndTheFolderBackslash) {
    struct Case {
        const wchar_t* path;
        const wchar_t* shortcut;
        const wchar_t* name;
        bool isFolder, hasShortcut, onDesktop;
        const wchar_t* desktopName;
        const wchar_t* startMenuName;
    };
    const Case cases[] = {
        {L"Viewer.exe", L"", L"Viewer.exe", false, false, false, L"", L""},
        {L"-Viewer.ini", L"", L"Viewer.ini", false, false, false, L"", L""},
        {L"Samples\\", L"", L"Samples", true, false, false, L"", L""},
        {L"-Old\\", L"", L"Old", true, false, false, L"", L""},
        {L"Viewer.exe", L"+Example Viewer", L"Viewer.exe", false, true, true, L"Example Viewer",
         L"Example Viewer"},
        {L"Setup.exe", L"Setup Example", L"Setup.exe", false, true, false, L"Setup Example",
         L"Uninstall Example"},
        {L"Setup.exe", L"+Setup Example", L"Setup.exe", false, true, true, L"Setup Example",
         L"Uninstall Example"},
        {L"Help.exe", L"setup help", L"Help.exe", false, true, false, L"setup help", L"setup help"},
    };
    for (const Case& c : cases) {
        const UninstallEntry entry = ReadUninstallEntry(c.path, c.shortcut);
        const std::string what = WideToUtf8(std::wstring(c.path) + L" : " + c.shortcut);
        EXPECT_EQ(entry.name, c.name) << what;
        EXPECT_EQ(entry.isFolder, c.isFolder) << what;
        EXPECT_EQ(entry.hasShortcut, c.hasShortcut) << what;
        EXPECT_EQ(entry.onDesktop, c.onDesktop) << what;
        if (c.hasShortcut) {
            EXPECT_EQ(entry.desktopName, c.desktopName) << what;
            EXPECT_EQ(entry.startMenuName, c.startMenuName) << what;
        }
    }
}

TEST(UninstallRules, NamesMustStayInsideTheirFolder) {
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"Setup.exe", true},
        {L"Text - English.csv", true},
        {L"Samples\\Sample 1.txt", true},
        {L"Example Viewer V1.0.3\\Uninstall Example Viewer.lnk", true},
        {L"Name.", true},  // Windows drops the dot: still a name inside
        {L"", false},
        {L"..", false},
        {L"..\\..\\Windows\\win.ini", false},
        {L"Samples\\..\\..\\boot.ini", false},
        {L"Samples/../x", false},
        {L". . .", false},
        {L"...", false},
        {L"\\Windows\\win.ini", false},
        {L"/etc", false},
        {L"C:\\Windows\\win.ini", false},
        {L"C:win.ini", false},
        {L"*.*", false},
        {L"Samples\\", false},
        {L"Samples\\\\x", false},
        {L"a\tb", false},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(IsNameInsideFolder(name), expected) << WideToUtf8(name);
    }
}

// The folder arrives from the command line in upper case and without its trailing
// backslash; whatever it says, nothing outside an installation may be removed.
TEST(UninstallRules, InstallationFolderMustBeAFolderBelowADriveOrShare) {
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"C:\\PROGRAM FILES\\EXAMPLE VIEWER", true},
        {L"C:\\APP", true},
        {L"z:\\tmp\\app", true},
        {L"C:/APPS/VIEWER", true},
        {L"\\\\SERVER\\SHARE\\APP", true},
        {L"", false},
        {L"C:", false},
        {L"C:\\", false},
        {L"C:\\\\", false},
        {L"C:APP", false},
        {L"\\", false},
        {L"\\APP", false},
        {L"APP", false},
        {L"..\\APP", false},
        {L"C:\\.", false},
        {L"C:\\..", false},
        {L"C:\\APP\\..", false},
        {L"C:\\APP\\..\\..", false},
        {L"C:\\ ", false},
        {L"C:\\APP\\\\", false},
        {L"1:\\APP", false},
        {L"C:\\APP:STREAM", false},
        {L"C:\\*", false},
        {L"\\\\SERVER\\SHARE", false},
        {L"\\\\SERVER", false},
        {L"\\\\?\\C:\\APP", false},
        {L"\\\\.\\C:\\APP", false},
    };
    for (const auto& [folder, expected] : cases) {
        EXPECT_EQ(IsSafeInstallationFolder(folder), expected) << WideToUtf8(folder);
    }
}
