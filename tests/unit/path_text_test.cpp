#include "common/path_text.h"

#include <gtest/gtest.h>

#include <string>

#include "common/text.h"

TEST(PathText, JoinsAndCutsAtBackslashes) {
    struct Case {
        std::wstring folder, name, joined;
    };
    const Case joins[] = {
        {L"C:\\App", L"a.exe", L"C:\\App\\a.exe"},
        {L"C:\\App\\", L"a.exe", L"C:\\App\\a.exe"},  // no second backslash
        {L"C:\\", L"Sub\\b.txt", L"C:\\Sub\\b.txt"},
        {L"", L"a.exe", L"\\a.exe"},
    };
    for (const Case& c : joins) EXPECT_EQ(JoinPath(c.folder, c.name), c.joined) << c.joined;
    // The install's own paths keep a folder's backslash as the description writes it.
    EXPECT_EQ(JoinPathAsWritten(L"C:\\App\\", L"a.exe"), L"C:\\App\\\\a.exe");
    EXPECT_EQ(JoinPathAsWritten(L"C:\\App", L"a.exe"), L"C:\\App\\a.exe");

    EXPECT_EQ(LastPathLevel(L"C:\\App\\Samples"), L"Samples");
    EXPECT_EQ(LastPathLevel(L"Samples"), L"Samples");
    EXPECT_EQ(LastPathLevel(L"C:\\App\\"), L"");

    EXPECT_EQ(FolderOfPath(L"C:\\Setup\\Setup.exe"), L"C:\\Setup\\");
    EXPECT_EQ(FolderOfPath(L"\\\\server\\share\\Setup.exe"), L"\\\\server\\share\\");
    EXPECT_EQ(FolderOfPath(L"Setup.exe"), L"");  // never the root of the current drive
    EXPECT_EQ(FolderOfPath(L""), L"");

    EXPECT_EQ(WithTrailingBackslash(L"C:\\Temp"), L"C:\\Temp\\");
    EXPECT_EQ(WithTrailingBackslash(L"C:\\Temp\\"), L"C:\\Temp\\");
    EXPECT_EQ(WithoutTrailingBackslashes(L"C:\\App\\\\"), L"C:\\App");
    EXPECT_EQ(WithoutTrailingBackslashes(L"\\"), L"");
}

TEST(PathText, ParentFolderStopsAboveTheDrive) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"C:\\Programs\\Group\\Sub", L"C:\\Programs\\Group"},
        {L"C:\\Programs\\Group\\", L"C:\\Programs"},
        {L"C:\\Group", L""},  // its parent is the drive: nothing to remove
        {L"\\Group", L""},
        {L"Group", L""},
        {L"", L""},
    };
    for (const auto& [folder, parent] : cases)
        EXPECT_EQ(ParentFolder(folder), parent) << WideToUtf8(folder);
}

TEST(PathText, FitsPlatformPathRefusesLongPathsAndEmbeddedNulls) {
    EXPECT_TRUE(FitsPlatformPath(std::wstring(259, L'a')));
    EXPECT_FALSE(FitsPlatformPath(std::wstring(260, L'a')));
    EXPECT_FALSE(FitsPlatformPath(std::wstring(L"C:\\a\0b", 6)));
}

// One rule for a level of a path, used by every folder and name check.
TEST(PathText, PlainLevelsAreNamesWindowsKeepsAsWritten) {
    const std::pair<std::wstring, bool> cases[] = {
        {L"Example Viewer", true},
        {L"Viewer 2.0 (x86)", true},
        {L"\u00c4pp", true},
        {L".hidden", true},
        {L"", false},
        {L".", false},
        {L"..", false},
        {L"...", false},
        {L". .", false},
        {L"App.", false},  // Windows would drop the dot and name "App"
        {L"App ", false},
        {L"C:", false},
        {L"App:stream", false},
        {L"a/b", false},
        {L"a\\b", false},
        {L"a\tb", false},
        {std::wstring(L"a\0b", 3), false},
    };
    for (const auto& [level, plain] : cases) {
        EXPECT_EQ(IsPlainPathLevel(level), plain) << WideToUtf8(level);
    }
    for (const wchar_t c : std::wstring(L"\"*<>?|")) {
        EXPECT_FALSE(IsPlainPathLevel(std::wstring(L"a") + c + L"b")) << static_cast<int>(c);
    }
}

// What the uninstall deletes by name, from the description or its own: never outside.
TEST(PathText, NamesMustStayInsideTheirFolder) {
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"Setup.exe", true},
        {L"Text - English.csv", true},
        {L"Samples\\Sample 1.txt", true},
        {L"Example Viewer V1.0.3\\Uninstall Example Viewer.lnk", true},
        {L"Name.", false},  // the install's copy is "Name": the same rule on both sides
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

// The folder the unattended option names, the folder the removal works in: the same rule.
TEST(PathText, InstallationFolderIsAFolderBelowADriveOrShare) {
    const std::pair<std::wstring, bool> cases[] = {
        {L"C:\\Program Files\\Example Viewer", true},
        {L"z:\\tmp\\app", true},
        {L"C:\\PROGRAM FILES\\EXAMPLE VIEWER", true},
        {L"\\\\server\\share\\App", true},
        {L"C:\\" + std::wstring(244, L'a'), true},  // 247 characters: CreateDirectoryW's limit
        {L"C:\\" + std::wstring(245, L'a'), false},
        {L"", false},
        {L"C:", false},
        {L"C:\\", false},
        {L"C:\\App\\", false},  // trailing backslashes are taken off before the check
        {L"C:App", false},
        {L"\\", false},
        {L"\\App", false},  // the current drive's root
        {L"App", false},
        {L".\\App", false},
        {L"..\\App", false},
        {L"1:\\App", false},
        {L"C:\\.", false},
        {L"C:\\App\\..", false},
        {L"C:\\Apps\\..\\Windows", false},
        {L"C:\\App\\\\Sub", false},
        {L"C:\\App.", false},
        {L"C:\\ ", false},
        {L"C:/Apps/Viewer", false},
        {L"C:\\App:stream", false},
        {L"C:\\*", false},
        {L"\\\\server\\share", false},  // a share's root
        {L"\\\\server", false},
        {L"\\\\\\share\\App", false},
        {L"\\\\?\\C:\\App", false},
        {L"\\\\.\\C:\\App", false},
    };
    for (const auto& [folder, usable] : cases) {
        EXPECT_EQ(IsInstallationFolder(folder), usable) << WideToUtf8(folder);
    }
}
