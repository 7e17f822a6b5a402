// The real Setup.exe against hostile input: damaged description files, an installation
// folder beyond the platform's path limit, format specifiers in language lines, and
// placeholders that refer to themselves. It answers with its messages and ends; it
// never crashes or hangs.
#include "harness/e2e_test.h"
#include "hostile_input_package.h"
#include "ui/resource.h"

namespace e2e {
namespace {

const wchar_t kDescriptionFailure[] = L"Error opening the setup ini file.\nTerminating the setup.";
constexpr size_t kHeader = 14;
constexpr size_t kBlock = 128;

class HostileInputTest : public SetupTest {
protected:
    // A description that installs into a folder of this test and leaves nothing in the
    // Start menu or the documents folder but the (empty) program group.
    static std::string InstallsInto(const std::wstring& folder) {
        std::string text = WithValue(ExampleDescriptionText(), "Install Folder", Narrow(folder));
        text = WithValue(
            text, "Application files",
            "Setup.exe\nExampleViewer.exe\nSetup.eif\nText - English.csv\nscreenshot.bmp");
        return WithValue(text, "Data files", "");
    }

    // Presses Install; the first message box after it is expected and answered.
    HWND Install(const Process& setup, HWND dialog, const ExpectedBox& expected, int answer) {
        PressInstall(dialog);
        return ExpectMessageBox(setup.Id(), dialog, expected, answer);
    }
};

// A few of the damages of the corruption sweep, each through the real program.
TEST_F(HostileInputTest, DamagedDescriptionsEndWithTheFixedMessage) {
    std::string original;
    ASSERT_TRUE(ReadBytes(Join(PackageFolder(), L"Setup.eif"), original));
    ASSERT_EQ((original.size() - kHeader) % kBlock, 0u);
    ASSERT_GE(original.size(), kHeader + 3 * kBlock);
    const size_t lastBlock = original.size() - kBlock;

    std::string lowerCaseMagic = original;
    lowerCaseMagic[2] = 'v';
    std::string noZero = original;
    noZero[13] = ' ';
    // The private-key step throws on this block. Setting only the top bit would leave a
    // block whose first byte already has it unchanged (the packer's padding is random),
    // so the first byte takes the largest value, beyond any modulus's first byte but 0xFF.
    std::string beyondModulus = original;
    beyondModulus[lastBlock] = static_cast<char>(0xFF);
    std::string lastByte = original;
    lastByte.back() = static_cast<char>(lastByte.back() ^ 0x01);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"magic in other letter case", lowerCaseMagic},
        {"no zero byte behind the magic", noZero},
        {"first byte of the last block beyond the modulus", beyondModulus},
        {"last byte changed", lastByte},
        {"last block cut away", original.substr(0, lastBlock)},
        {"cut inside the header", original.substr(0, 13)},
        {"trailing bytes", original + "tail"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        PackageCopy copy(L"hostile-eif");
        ASSERT_TRUE(copy.WriteFile(L"Setup.eif", item.bytes));
        Process setup;
        Start(setup, copy);
        ASSERT_NE(ExpectMessageBox(setup.Id(), nullptr,
                                   {kDescriptionFailure, std::nullopt, std::nullopt, {IDOK}}),
                  nullptr);
        EXPECT_EQ(ExitCode(setup), 10u);
    }
}

// Folders beyond MAX_PATH are refused by the file operations: the installation stops
// with the message of line 328 instead of writing half a folder tree.
TEST_F(HostileInputTest, InstallFolderBeyondThePathLimitStopsWithAMessage) {
    const std::wstring base = Join(TempFolder(), L"hostile-long");
    std::wstring folder = base;
    while (folder.size() <= 300) folder = Join(folder, L"a-folder-name-of-forty-characters-each-x");
    PackageCopy copy(L"hostile-long-folder");
    ASSERT_TRUE(WriteDescription(copy, InstallsInto(folder)));
    const std::vector<std::wstring> lines = ReadLanguageLines(copy.Path(L"Text - English.csv"));
    ASSERT_GT(lines.size(), 330u);

    Process setup;
    Start(setup, copy);
    const HWND dialog = Dialog(setup);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(Install(setup, dialog, {lines[328], kVersionedTitle, MessageIcon::Exclamation}, IDOK),
              nullptr);
    EXPECT_EQ(ExitCode(setup), 328u);
    EXPECT_FALSE(FolderExists(folder));
    RemoveFolderTree(base);
}

// Language lines are data: a format line fills its first "%s" and turns "%%" into "%",
// and shows everything else as written; plain lines are shown exactly as they stand.
TEST_F(HostileInputTest, FormatSpecifiersInLanguageLinesAreShownLiterally) {
    const std::wstring folder = Join(TempFolder(), L"hostile-format-install");
    RemoveFolderTree(folder);
    PackageCopy copy(L"hostile-format");
    ASSERT_TRUE(WriteDescription(copy, InstallsInto(folder)));
    ASSERT_TRUE(WriteEnglishLines(copy, {
                                            {320, "%s %s %n %d % %x %p %%s %ls %1$s runs"},
                                            {332, "%n%n%d Reader %s? %"},
                                            {334, "%%%s%s %n %08x done"},
                                            {356, "%n%s%d"},
                                            {360, "100% %s %n"},
                                        }));
    // The reader's installer is present, so line 332 is asked.
    ASSERT_TRUE(CreateFolderTree(copy.Path(L"Reader")));
    ASSERT_TRUE(copy.WriteFile(L"Reader\\AdbeRdr_en_US.exe", "not a program"));

    // The running application denies the running check: line 320.
    Process viewer;
    ASSERT_TRUE(viewer.Start(copy.Path(L"ExampleViewer.exe")));
    ASSERT_TRUE(WaitUntil([] { return FindWindowW(kViewerWindowClass, nullptr) != nullptr; }));

    Process setup;
    Start(setup, copy);
    const HWND dialog = Dialog(setup);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Narrow(ControlText(dialog, IDC_HEADING)), "100% %s %n");
    EXPECT_EQ(Narrow(ControlText(dialog, IDC_INSTALL)), "%n%s%d ...");
    if (CheckState(dialog, IDC_START_AFTER_INSTALL) != BST_CHECKED) {
        ASSERT_TRUE(Click(dialog, IDC_START_AFTER_INSTALL));
        ASSERT_TRUE(
            WaitUntil([&] { return CheckState(dialog, IDC_START_AFTER_INSTALL) == BST_CHECKED; }));
    }

    ASSERT_NE(Install(setup, dialog,
                      {L"Example Viewer V1.0.3  %s %n %d % %x %p %s %ls %1$s runs",
                       std::nullopt,
                       std::nullopt,
                       {IDABORT, IDRETRY, IDIGNORE}},
                      IDABORT),
              nullptr);
    viewer.Terminate();

    ASSERT_NE(Install(setup, dialog,
                      {L"%n%n%d Reader 9.1? %", std::nullopt, std::nullopt, {IDYES, IDNO}}, IDNO),
              nullptr);
    ASSERT_NE(ExpectMessageBox(setup.Id(), dialog, {L"%Example Viewer V1.0%s %n %08x done"}),
              nullptr);
    EXPECT_EQ(ExitCode(setup), 0u);

    // The installed application was started: close it before its folder goes.
    HWND started = nullptr;
    EXPECT_TRUE(
        WaitUntil([&] { return (started = FindWindowW(kViewerWindowClass, nullptr)) != nullptr; }));
    if (started) {
        PostMessageW(started, WM_CLOSE, 0, 0);
        EXPECT_TRUE(WaitForWindowGone(started));
    }
    EXPECT_TRUE(WaitUntil([&] { return RemoveFolderTree(folder); }));
}

// Placeholders that refer to themselves, directly or through other keys, and nesting that
// would grow beyond the expansion's bound: the description is refused like a damaged one,
// at once, never loaded with values left out.
TEST_F(HostileInputTest, PlaceholderCyclesAndRunawayNestingEndWithTheFixedMessage) {
    std::string doubling;
    for (int i = 0; i < 40; ++i) {
        doubling += "[K" + std::to_string(i) + "]\n$K" + std::to_string(i + 1) + "$$K" +
                    std::to_string(i + 1) + "$\n";
    }
    std::string cycle =
        WithValue(ExampleDescriptionText(), "Install Folder", "$Program Files Folder$\\$Loop A$");
    cycle = WithValue(cycle, "Loop A", "x$Loop B$");
    cycle = WithValue(cycle, "Loop B", "$Loop A$y");
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"cycle through two keys", cycle},
        {"folder and base name each other",
         WithValue(WithValue(ExampleDescriptionText(), "Install Folder", "$Base$\\App"), "Base",
                   "$Install Folder$")},
        {"forty doublings",
         WithValue(ExampleDescriptionText(), "Application title", "$K0$") + doubling},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        PackageCopy copy(L"hostile-cycle");
        ASSERT_TRUE(WriteDescription(copy, item.text));
        Process setup;
        Start(setup, copy);
        const HWND box = ExpectMessageBox(setup.Id(), nullptr, {kDescriptionFailure}, kLeaveOpen);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(DialogWindows(setup.Id()).size() == 1) << "a dialog besides the message";
        ASSERT_TRUE(AnswerMessageBox(box, IDOK));
        EXPECT_EQ(ExitCode(setup), 10u);
        EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kSettingsKey))
            << "the language was remembered for a refused description";
    }
}

}  // namespace
}  // namespace e2e
