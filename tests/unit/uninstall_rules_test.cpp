/*
 * Tests the uninstaller's pure rules. These cover the command line handed to the second phase,
 * which file names count as language files, and how an application-file line and its shortcut text
 * become an entry. They also cover which second-phase exit codes mean the removal ran, and what
 * counts as a bare drive root. WideToUtf8 turns wide inputs into readable failure messages.
 */
#include "uninstall/uninstall_rules.h"

#include <gtest/gtest.h>

#include "common/path_text.h"
#include "common/text.h"

// Both calls end in two backslashes before the closing quote, whether or not the folder had one.
// Under the usual Windows split of a command line, 2n backslashes before a quote give n
// backslashes and the quote still closes. A single backslash would escape the quote instead. Any
// extra parameters follow after a blank.
TEST(UninstallRules, HandOverParametersKeepTheTrailingBackslash) {
    // The closing backslash is doubled, so that a split of the arguments keeps the quote.
    EXPECT_EQ(SecondPhaseParameters(L"C:\\Program Files\\Example Viewer\\"),
              L"-UninstallFromTemp -InstallFolder=\"C:\\Program Files\\Example Viewer\\\\\"");
    EXPECT_EQ(SecondPhaseParameters(L"C:\\App", L"-silent"),
              L"-UninstallFromTemp -InstallFolder=\"C:\\App\\\\\" -silent");
}

// The name must begin with "Text" and end with ".csv", both compared with case, and anything may
// come between them, even nothing. A leading blank or dash fails, and so does any further suffix
// such as ".bak".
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

// A leading "-" on the path is dropped from the name, and a trailing backslash marks a folder and
// is dropped too. Empty shortcut text means no shortcut, and a leading "+" puts it on the desktop
// and is dropped from both names. For the Setup.exe rows, a leading "Setup" becomes "Uninstall" in
// the start-menu name. "setup help" in lower case stays as it is.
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
        // The desktop and start-menu names are only compared when the entry has a shortcut, so
        // their contents otherwise are left open.
        if (c.hasShortcut) {
            EXPECT_EQ(entry.desktopName, c.desktopName) << what;
            EXPECT_EQ(entry.startMenuName, c.startMenuName) << what;
        }
    }
}

// The codes are unsigned long so that 0xC0000005 fits. Codes 342, 343, 349 and 352 lie among the
// accepted ones from 341 to 351, yet count as not having run.
TEST(UninstallRules, OnlyARemovalThatRanLetsTheSetupProgramGo) {
    // Removed, or removed with something left over: the first phase's file goes.
    for (unsigned long code : {0ul, 341ul, 344ul, 345ul, 346ul, 347ul, 348ul, 350ul, 351ul}) {
        EXPECT_TRUE(SecondPhaseRemovalRan(code)) << code;
    }
    // Refused at start, the application running, no folder, a lost or crashed copy, another
    // procedure running: the installation is still there and keeps its setup program.
    for (unsigned long code : {2ul, 3ul, 10ul, 11ul, 12ul, 17ul, 320ul, 342ul, 343ul, 349ul, 352ul,
                               1618ul, 0xC0000005ul}) {
        EXPECT_FALSE(SecondPhaseRemovalRan(code)) << code;
    }
}

// A drive root is one letter in either case and a colon, optionally followed by a single slash or
// backslash. Two letters, a digit, a doubled backslash, a share path or a folder below the root
// all fail.
TEST(UninstallRules, ADriveRootIsKnownApartFromFoldersBelowIt) {
    for (const wchar_t* root : {L"C:", L"c:\\", L"Z:/"})
        EXPECT_TRUE(IsDriveRoot(root)) << WideToUtf8(root);
    for (const wchar_t* other :
         {L"", L"C", L"C:\\App", L"CC:", L"1:", L"\\\\server\\share", L"C:\\\\"})
        EXPECT_FALSE(IsDriveRoot(other)) << WideToUtf8(other);
    // The root stays refused as a folder to remove below.
    EXPECT_FALSE(IsInstallationFolder(L"C:"));
}
