/*
 * Tests how a setup program's command line is read for unattended runs. IsSilentCommandLine
 * decides whether -silent is present. ReadSilentOptions turns the arguments into a mode, folder,
 * icon and log choices, or a refusal status. IsUsableInstallFolder judges an install folder. The
 * opposite direction is also covered: QuoteArgument must quote an argument so the system's split
 * returns it unchanged, and SecondPhaseParameters builds the command line handed to the
 * uninstall's second phase.
 */
#include "system/silent_options.h"
#include "uninstall/uninstall_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const wchar_t kProgram[] = L"C:\\Package\\Setup.exe";

// Builds an argument list shaped like the system's split: the program path at index 0, then each
// option in the given order.
std::vector<std::wstring> Arguments(std::initializer_list<const wchar_t*> options) {
    std::vector<std::wstring> arguments{kProgram};
    for (const wchar_t* option : options) arguments.emplace_back(option);
    return arguments;
}

}  // namespace

// Matching ignores letter case but needs the whole argument. A longer word, a slash form, an
// =value, -silent inside one quoted argument, and index 0 (the program's own path) do not count.
// An empty list is not silent.
TEST(SilentOptions, SilentMustStandAsAnArgumentOfItsOwn) {
    struct Case {
        std::vector<std::wstring> arguments;
        bool silent;
    };
    const Case cases[] = {
        {Arguments({L"-silent"}), true},
        {Arguments({L"-SiLeNt"}), true},
        {Arguments({L"-uninstall", L"-SILENT"}), true},
        {Arguments({}), false},
        {Arguments({L"-silently"}), false},
        {Arguments({L"/silent"}), false},
        {Arguments({L"-silent=1"}), false},
        {Arguments({L"-folder=C:\\x -silent"}), false},  // one quoted argument
        {{L"C:\\-silent"}, false},                       // the program's own path
        {{}, false},
    };
    for (const Case& c : cases) {
        // Index 1 is read only when it exists, since two cases have no option at all.
        EXPECT_EQ(IsSilentCommandLine(c.arguments), c.silent)
            << (c.arguments.size() > 1 ? c.arguments[1] : L"(no option)");
    }
}

TEST(SilentOptions, ReadsModeAndChoices) {
    // With only -silent, the defaults are install mode, desktop icons on, and empty folder and log
    // path.
    const SilentOptions plain = ReadSilentOptions(Arguments({L"-silent"}));
    EXPECT_EQ(plain.status, SilentOptionsStatus::Ok);
    EXPECT_EQ(plain.mode, SilentMode::Install);
    EXPECT_TRUE(plain.desktopIcons);
    EXPECT_TRUE(plain.folder.empty());
    EXPECT_TRUE(plain.logPath.empty());

    const SilentOptions chosen =
        ReadSilentOptions(Arguments({L"-Folder=D:\\Apps\\Viewer\\", L"-NODESKTOPICONS", L"-silent",
                                     L"-log=C:\\Logs\\a b.txt"}));
    EXPECT_EQ(chosen.status, SilentOptionsStatus::Ok);
    EXPECT_EQ(chosen.mode, SilentMode::Install);
    EXPECT_EQ(chosen.folder, L"D:\\Apps\\Viewer");  // letter case kept, trailing backslash gone
    EXPECT_FALSE(chosen.desktopIcons);
    EXPECT_EQ(chosen.logPath, L"C:\\Logs\\a b.txt");

    // -uninstall alone chooses the hand-over mode, not the removal.
    const SilentOptions handOver = ReadSilentOptions(Arguments({L"-silent", L"-Uninstall"}));
    EXPECT_EQ(handOver.status, SilentOptionsStatus::Ok);
    EXPECT_EQ(handOver.mode, SilentMode::UninstallHandOver);

    // The folder as the unattended first phase passes it, after the system's split.
    const SilentOptions removal = ReadSilentOptions(
        Arguments({L"-UninstallFromTemp", L"-InstallFolder=C:\\Program Files\\App\\", L"-silent"}));
    EXPECT_EQ(removal.status, SilentOptionsStatus::Ok);
    EXPECT_EQ(removal.mode, SilentMode::UninstallRemoval);
    EXPECT_EQ(removal.installFolder, L"C:\\PROGRAM FILES\\APP");

    // A folder whose closing backslash escaped its quote takes the rest of the line
    // with it: no folder at all, which the removal refuses.
    const SilentOptions cut = ReadSilentOptions(
        Arguments({L"-UninstallFromTemp", L"-InstallFolder=C:\\App\" -silent", L"-silent"}));
    // The status stays Ok. The reader only empties the folder, leaving the refusal to the removal
    // phase.
    EXPECT_EQ(cut.status, SilentOptionsStatus::Ok);
    EXPECT_TRUE(cut.installFolder.empty());

    // Both uninstall options: the removal, as in the interactive mode.
    EXPECT_EQ(ReadSilentOptions(Arguments({L"-silent", L"-uninstall", L"-uninstallfromtemp"})).mode,
              SilentMode::UninstallRemoval);
    // A package folder holding the option's letters is no option.
    EXPECT_EQ(ReadSilentOptions({L"C:\\App-Uninstall\\Setup.exe", L"-silent"}).mode,
              SilentMode::Install);
}

// Every option may appear only once. -uninstall takes no install choices, and -installfolder is
// refused without -uninstallfromtemp. Empty or relative folders give FolderNotUsable. An empty log
// path, one ending in a backslash, or one holding | gives LogPathNotUsable, while a bare file name
// passes.
TEST(SilentOptions, RefusesWhatItDoesNotKnow) {
    struct Case {
        std::vector<std::wstring> arguments;
        SilentOptionsStatus status;
    };
    const Case cases[] = {
        {Arguments({L"-silent", L"-quiet"}), SilentOptionsStatus::BadOption},
        {Arguments({L"-silent", L"C:\\stray"}), SilentOptionsStatus::BadOption},
        {Arguments({L"-silent", L""}), SilentOptionsStatus::BadOption},
        {Arguments({L"-silent", L"-nodesktopicons", L"-nodesktopicons"}),
         SilentOptionsStatus::BadOption},
        {Arguments({L"-silent", L"-folder=C:\\A", L"-folder=C:\\B"}),
         SilentOptionsStatus::BadOption},
        {Arguments({L"-silent", L"-log=C:\\a.txt", L"-log=C:\\b.txt"}),
         SilentOptionsStatus::BadOption},
        {Arguments({L"-silent", L"-uninstall", L"-uninstall"}), SilentOptionsStatus::BadOption},
        {Arguments({L"-silent", L"-uninstall", L"-folder=C:\\A"}), SilentOptionsStatus::BadOption},
        {Arguments({L"-silent", L"-uninstall", L"-nodesktopicons"}),
         SilentOptionsStatus::BadOption},
        {Arguments({L"-silent", L"-installfolder=C:\\A\\"}), SilentOptionsStatus::BadOption},
        {Arguments({L"-silent", L"-folder="}), SilentOptionsStatus::FolderNotUsable},
        {Arguments({L"-silent", L"-folder=Apps\\Viewer"}), SilentOptionsStatus::FolderNotUsable},
        {Arguments({L"-silent", L"-log="}), SilentOptionsStatus::LogPathNotUsable},
        {Arguments({L"-silent", L"-log=C:\\Logs\\"}), SilentOptionsStatus::LogPathNotUsable},
        {Arguments({L"-silent", L"-log=C:\\a|b.txt"}), SilentOptionsStatus::LogPathNotUsable},
        {Arguments({L"-silent", L"-log=setup.log"}),
         SilentOptionsStatus::Ok},  // made absolute later
    };
    // The last argument is the one each case varies, so it identifies the failure.
    for (const Case& c : cases) {
        EXPECT_EQ(ReadSilentOptions(c.arguments).status, c.status) << c.arguments.back();
    }
}

// A usable folder is a drive-letter or server-share path below its root. It has no empty, . or ..
// parts, no forward slash, tab, colon, *, ? or quote inside names, and no part ending in a dot or
// space. "C:\" plus 244 letters (247 characters) passes, and one letter more fails.
TEST(SilentOptions, InstallFolderMustBeAbsoluteAndCreatable) {
    struct Case {
        std::wstring folder;
        bool usable;
    };
    const Case cases[] = {
        {L"C:\\Program Files\\Viewer", true},
        {L"d:\\a", true},
        {L"C:\\Program Files\\Viewer 2.0 (x86)\\\u00c4", true},
        {L"\\\\server\\share\\Viewer", true},
        {L"", false},
        {L"C:", false},
        {L"C:\\", false},
        {L"C:Viewer", false},
        {L"Viewer", false},
        {L"\\Viewer", false},  // the current drive's root
        {L".\\Viewer", false},
        {L"C:\\Apps\\..\\Windows", false},
        {L"C:\\Apps\\.\\Viewer", false},
        {L"C:\\Apps\\\\Viewer", false},
        {L"C:\\Viewer.", false},  // the system would drop the dot
        {L"C:\\Viewer ", false},
        {L"C:\\Apps\\View:er", false},
        {L"C:\\Apps\\View*er", false},
        {L"C:\\Apps\\View?er", false},
        {L"C:\\Apps\\View\"er", false},
        {L"C:\\Apps/Viewer", false},
        {L"C:\\Apps\\Vie\twer", false},
        {L"1:\\Viewer", false},
        {L"\\\\server\\share", false},  // a share's root
        {L"\\\\server", false},
        {L"\\\\\\share\\Viewer", false},
        {L"\\\\?\\C:\\Viewer", false},
        {L"C:\\" + std::wstring(244, L'a'), true},  // 247 characters
        {L"C:\\" + std::wstring(245, L'a'), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsUsableInstallFolder(c.folder), c.usable) << c.folder;
    }
}

// An argument without spaces, tabs or quotes is left as is. Otherwise it is wrapped in quotes,
// each quote gets a backslash before it, and backslashes that precede a quote, including the
// closing one, are doubled. For example, a\"b c becomes "a\\\"b c": one doubled backslash plus the
// quote's own escape.
TEST(SilentOptions, QuotesArgumentsForTheSystemsSplit) {
    struct Case {
        const wchar_t* argument;
        const wchar_t* quoted;
    };
    const Case cases[] = {
        {L"plain", L"plain"},
        {L"C:\\Temp\\", L"C:\\Temp\\"},  // no quotes, so the backslash stays single
        {L"", L"\"\""},
        {L"-log=C:\\My Logs\\a.txt", L"\"-log=C:\\My Logs\\a.txt\""},
        {L"C:\\My Folder\\", L"\"C:\\My Folder\\\\\""},
        {L"a\"b", L"\"a\\\"b\""},
        {L"a\\\"b c", L"\"a\\\\\\\"b c\""},
        {L"tab\there", L"\"tab\there\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuoteArgument(c.argument), c.quoted) << c.argument;
    }
}

// The install folder is quoted and given a trailing backslash even when passed as C:\App, so the
// doubled backslash keeps the closing quote. A -log option follows only when a log path is given,
// quoted whole because it holds a space.
TEST(SilentOptions, SecondPhaseParametersKeepTheFolderClosedByItsQuote) {
    EXPECT_EQ(SecondPhaseParameters(L"C:\\Program Files\\App\\", SilentSecondPhaseArguments(L"")),
              L"-UninstallFromTemp -InstallFolder=\"C:\\Program Files\\App\\\\\" -silent");
    EXPECT_EQ(SecondPhaseParameters(L"C:\\App", SilentSecondPhaseArguments(L"C:\\Logs\\un install.txt")),
              L"-UninstallFromTemp -InstallFolder=\"C:\\App\\\\\" -silent "
              L"\"-log=C:\\Logs\\un install.txt\"");
}
