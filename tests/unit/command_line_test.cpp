/*
 * Checks ParseCommandLine against a table of whole command lines, each paired with the three
 * results expected from it: whether the run comes from the temporary copy, the install folder, and
 * whether the dialog is in its uninstall mode. Each row is parsed on its own, and every field is
 * compared separately, so one failing row can report up to three mismatches.
 */
#include "system/command_line.h"

#include <gtest/gtest.h>

TEST(CommandLine, OptionsSelectTheModeOfTheDialog) {
    struct Case {
        const wchar_t* commandLine;
        bool fromTemp;
        const wchar_t* installFolder;
        bool postUninstall;
    };
    // The rows show the rules by example: option names match in any letter case, trailing
    // whitespace is ignored, and a slash does not start an option. The folder comes back in upper
    // case without its trailing backslash. It stays empty when it lacks either quote or when
    // -UninstallFromTemp is absent.
    const Case cases[] = {
        {L"\"C:\\Setup\\Setup.exe\"", false, L"", false},
        {L"\"C:\\Setup\\Setup.exe\" -uninstall", false, L"", true},
        {L"\"C:\\Setup\\Setup.exe\" -UnInStAlL  \t\r\n", false, L"", true},
        {L"Setup.exe /uninstall", false, L"", false},  // the dash belongs to the option
        {L"\"C:\\Program Files\\App-Uninstall\\Setup.exe\"", false, L"", true},
        {L"\"C:\\Temp\\Setup.exe\" -UninstallFromTemp -InstallFolder=\"C:\\Program Files\\App\\\"",
         true, L"C:\\PROGRAM FILES\\APP", true},
        {L"Setup.exe -UninstallFromTemp -InstallFolder=\"C:\\\"", true, L"C:", true},
        {L"Setup.exe -UninstallFromTemp -InstallFolder=\"\"", true, L"", true},
        {L"Setup.exe -UninstallFromTemp -InstallFolder=\"\\\"", true, L"", true},
        {L"Setup.exe -UninstallFromTemp -InstallFolder=\"C:\\App\\\\\"", true, L"C:\\APP", true},
        // A folder typed without its closing backslash keeps its last letter.
        {L"Setup.exe -UninstallFromTemp -InstallFolder=\"C:\\App\"", true, L"C:\\APP", true},
        {L"Setup.exe -UninstallFromTemp -InstallFolder=\"C:\\App\\", true, L"", true},
        {L"Setup.exe -UninstallFromTemp -InstallFolder=C:\\App\\", true, L"", true},
        {L"Setup.exe -UninstallFromTemp", true, L"", true},
        {L"Setup.exe -uninstallfromtemp -installfolder=\"d:\\\u00e4pp\\\"  ", true, L"D:\\\u00e4PP",
         true},
        // The options may stand in any order; the folder ends at the next quote.
        {L"Setup.exe -InstallFolder=\"C:\\A\\\" \"x\" -UninstallFromTemp", true, L"C:\\A", true},
        {L"Setup.exe -InstallFolder=\"C:\\Program Files\\App\\\"", false, L"", false},
        {L"", false, L"", false},
        {L" \t ", false, L"", false},
    };
    for (const Case& c : cases) {
        // Each line is parsed from scratch, so no row depends on the one before it.
        const CommandLineOptions options = ParseCommandLine(c.commandLine);
        // Streaming the command line into each expectation makes a failure name its row.
        EXPECT_EQ(options.fromTemp, c.fromTemp) << c.commandLine;
        EXPECT_EQ(options.installFolder, c.installFolder) << c.commandLine;
        EXPECT_EQ(options.postUninstall, c.postUninstall) << c.commandLine;
    }
}
