/*
 * Checks the install rules against tables of inputs and expected results: the pacing plan for each
 * entry's wait, the reading of DWORD data, the supported-system test, the marks read from an entry
 * line, the quoted uninstall command and whether a loaded description yields shortcuts. Each
 * table-driven test streams its input into the failure message, so a failing row can be told
 * apart.
 */
#include "install/install_rules.h"
#include "install/pacing.h"

#include <gtest/gtest.h>

#include "description/setup_description.h"
#include "system/command_line.h"

// The rows show two regimes with q = elapsed × n. Below 1500 the plan waits up to 1500 / n,
// advances a half step and waits 1500 / n again. From 1500 on it waits once, up to 3000 / n. For
// 499 ms and n = 3 that is 500 − 499 = 1 ms, then 500 ms. For 500 ms it is 1000 − 500 = 500 ms and
// no second wait.
TEST(Pacing, StretchesEachEntryToItsShareOfThreeSeconds) {
    struct Case {
        uint32_t elapsed, entries;
        PacingPlan expected;
    };
    const Case cases[] = {
        {100, 1, {1400, true, 1500}},  // n = 1, a copy of 100 ms
        {0, 3, {500, true, 500}},
        {499, 3, {1, true, 500}},   // q = 1497: still the two-step wait
        {500, 3, {500, false, 0}},  // q = 1500: one wait up to 3000 / n
        {999, 3, {1, false, 0}},
        {1000, 3, {0, false, 0}},         // q = 3000: no wait
        {1200, 1, {300, true, 1500}},     // the wait after a Start-menu shortcut counts
        {4000000000u, 2, {0, false, 0}},  // a 32-bit product would wrap to a small number
    };
    for (const Case& c : cases) {
        const PacingPlan plan = PlanPacing(c.elapsed, c.entries);
        EXPECT_EQ(plan.firstWaitMs, c.expected.firstWaitMs) << c.elapsed << " ms, n=" << c.entries;
        EXPECT_EQ(plan.advanceHalfStep, c.expected.advanceHalfStep)
            << c.elapsed << " ms, n=" << c.entries;
        EXPECT_EQ(plan.secondWaitMs, c.expected.secondWaitMs)
            << c.elapsed << " ms, n=" << c.entries;
    }
}

// The rows follow a saturating signed read. Leading blanks and one sign are taken, and reading
// stops at the first non-digit. Values above 2147483647 clamp to it, and values below −2147483648
// clamp to 0x80000000. A negative result is kept as its two's-complement DWORD, so "-1" gives
// 0xFFFFFFFF.
TEST(InstallRules, DwordDataFollowsTheSignedReadingRule) {
    const std::pair<const wchar_t*, uint32_t> cases[] = {
        {L"1", 1u},
        {L"  42abc", 42u},
        {L"abc", 0u},
        {L"", 0u},
        {L"-1", 0xFFFFFFFFu},
        {L"+7", 7u},
        {L"2147483648", 2147483647u},
        {L"99999999999999999999999", 2147483647u},
        {L"-2147483648", 0x80000000u},
        {L"-99999999999", 0x80000000u},
        {L"- 5", 0u},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(ParseDwordData(text), expected) << text;
}

// Names match by case-sensitive prefix, so "windows 7" fails and the empty name matches nothing.
TEST(InstallRules, SupportedSystemsArePrefixesTriedInOrder) {
    EXPECT_TRUE(IsSupportedOperatingSystem(L"Windows XP Service Pack 3"));
    EXPECT_TRUE(IsSupportedOperatingSystem(L"Windows Server 2008 R2"));
    EXPECT_TRUE(IsSupportedOperatingSystem(L"Windows 7"));
    EXPECT_TRUE(IsSupportedOperatingSystem(L"Windows 98 Second Edition"));
    EXPECT_FALSE(IsSupportedOperatingSystem(L"Windows 95 OSR2"));
    EXPECT_FALSE(IsSupportedOperatingSystem(L"Windows NT 4.0"));
    EXPECT_FALSE(IsSupportedOperatingSystem(L"Unknown NT version 6.2"));
    EXPECT_FALSE(IsSupportedOperatingSystem(L"windows 7"));
    EXPECT_FALSE(IsSupportedOperatingSystem(L""));
}

// A leading "+" on the shortcut name sets onDesktop and is stripped. A name starting with "Setup"
// gets "Uninstall" in the Start menu and uninstall arguments. A trailing backslash makes a
// stripped folder entry only when the third argument is true. A leading "-" marks the entry for
// removal only.
TEST(InstallRules, EntriesCarryTheirMarks) {
    const InstallEntry setup = ReadInstallEntry(L"Setup.exe", L"+Setup Example Viewer", true);
    EXPECT_TRUE(setup.onDesktop);
    EXPECT_EQ(setup.desktopName, L"Setup Example Viewer");
    EXPECT_EQ(setup.startMenuName, L"Uninstall Example Viewer");
    EXPECT_TRUE(setup.uninstallArguments);

    const InstallEntry folder = ReadInstallEntry(L"Samples\\", L"", true);
    EXPECT_TRUE(folder.isFolder);
    EXPECT_EQ(folder.sourcePath, L"Samples");
    EXPECT_FALSE(folder.hasShortcut);

    const InstallEntry dataFolder = ReadInstallEntry(L"Samples\\", L"", false);
    EXPECT_FALSE(dataFolder.isFolder) << "data entries are always files";

    const InstallEntry removed = ReadInstallEntry(L"-Old.dll", L"Old", true);
    EXPECT_TRUE(removed.removalOnly);

    const InstallEntry setupLower = ReadInstallEntry(L"a.exe", L"setup a", true);
    EXPECT_EQ(setupLower.startMenuName, L"setup a") << "the Setup name change is case-sensitive";
    EXPECT_FALSE(setupLower.uninstallArguments);
}

TEST(InstallRules, UninstallCommandQuotesTheInstalledProgram) {
    struct Case {
        const wchar_t* folder;
        const wchar_t* setup;
        const wchar_t* command;
    };
    const Case cases[] = {
        {L"C:\\Program Files\\App", L"Setup.exe",
         L"\"C:\\Program Files\\App\\Setup.exe\" -uninstall"},
        // The folder as the description writes it: its own backslash stays.
        {L"C:\\App\\", L"Setup.exe", L"\"C:\\App\\\\Setup.exe\" -uninstall"},
        {L"D:", L"My Setup.exe", L"\"D:\\My Setup.exe\" -uninstall"},
    };
    // The folder is used as given and a backslash always goes before the program name, so "D:"
    // gives "D:\" and "C:\App\" keeps a doubled backslash. The whole path is quoted and "
    // -uninstall" follows.
    for (const Case& c : cases) {
        EXPECT_EQ(BuildUninstallCommand(c.folder, c.setup), c.command) << c.folder;
        // The uninstall mode is still found anywhere in the command line.
        EXPECT_TRUE(ParseCommandLine(BuildUninstallCommand(c.folder, c.setup)).postUninstall);
    }
}

// Only an installed application entry makes a shortcut: a "-" entry is never installed,
// and data entries get none.
TEST(InstallRules, ShortcutsComeFromInstalledApplicationEntriesOnly) {
    struct Case {
        const wchar_t* lists;
        bool makesShortcuts;
    };
    const Case cases[] = {
        {L"[Application files]\nApp.exe\nReadme.txt\n", false},
        {L"[Application files]\nApp.exe\nReadme.txt : Read me\n", true},
        {L"[Application files]\nSetup.exe : Setup App\n", true},
        {L"[Application files]\nTools\\ : +Tools\n", true},
        {L"[Application files]\n-Old.exe : Old App\nApp.exe\n", false},
        {L"[Application files]\nApp.exe\n[Data files]\nNotes.txt : Notes\n", false},
        {L"[Application files]\n", false},
    };
    for (const Case& c : cases) {
        SetupDescription description;
        // Each case's lists are followed by an [End] section before loading, and a failed load
        // stops that case.
        ASSERT_TRUE(description.LoadText(std::wstring(c.lists) + L"[End]\nEnd\n")) << c.lists;
        EXPECT_EQ(InstallMakesShortcuts(description), c.makesShortcuts) << c.lists;
    }
}
