// The unattended mode (-silent) of the example package: installs and removals without
// any window, checked as the system sees the result (registry, files, shortcuts, the
// exit code, the log), and the exit codes of the interactive mode.
#include <algorithm>
#include <iterator>
#include <sstream>

#include "harness/e2e_test.h"

namespace e2e {
namespace {

// The removal of the second phase takes its time: the copy's start, the removal, the
// retries of folders still in use.
constexpr DWORD kUninstallWaitMs = 60000;

std::vector<std::string> LogLines(const std::wstring& path) {
    std::string bytes;
    std::vector<std::string> lines;
    if (!ReadBytes(path, bytes)) return lines;
    std::istringstream stream(bytes);
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool HasLineBeginning(const std::vector<std::string>& lines, const std::string& start) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.rfind(start, 0) == 0; });
}

bool AnyViewerWindow() {
    return FindWindowW(kViewerWindowClass, nullptr) != nullptr;
}

class SilentTest : public SetupTest {
protected:
    // Runs Setup.exe of the copy with the arguments and returns its exit code; fails
    // the test when a window of it became visible or it did not end in time.
    DWORD RunSilent(const PackageCopy& copy, const std::wstring& arguments,
                    DWORD timeoutMs = kWaitMs) {
        Process setup;
        Start(setup, copy, arguments);
        return AwaitSilent(setup, timeoutMs);
    }

    DWORD AwaitSilent(Process& setup, DWORD timeoutMs) {
        DWORD exitCode = 0xDEAD;
        std::wstring seen;
        EXPECT_TRUE(WaitForExitWithoutWindow(setup, exitCode, seen, timeoutMs))
            << "Setup.exe did not end within " << timeoutMs << " ms";
        EXPECT_EQ(Narrow(seen), "") << "a window of the unattended setup became visible";
        return exitCode;
    }

    // Nothing of an installation: no uninstall entry, no folders, no shortcuts.
    void ExpectNothingInstalled() const {
        EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey));
        EXPECT_FALSE(FolderExists(installFolder_));
        EXPECT_FALSE(FolderExists(programGroup_));
        EXPECT_FALSE(FolderExists(dataFolder_));
        EXPECT_TRUE(FolderNames(desktop_).empty());
    }

    // The values built from "$Install Folder$" name the folder used, the chosen one too.
    void ExpectInstalledIn(const PackageCopy& copy, const std::wstring& folder,
                           bool desktopIcons) const {
        EXPECT_EQ(FolderNames(folder), std::vector<std::wstring>(std::begin(kInstalledNames),
                                                                 std::end(kInstalledNames)));
        std::string copied, original;
        EXPECT_TRUE(ReadBytes(Join(folder, L"ExampleViewer.exe"), copied) &&
                    ReadBytes(copy.Path(L"ExampleViewer.exe"), original) && copied == original);
        EXPECT_EQ(FolderNames(Join(folder, L"Samples")),
                  (std::vector<std::wstring>{L"Sample 1.txt", L"Sample 2.txt"}));
        EXPECT_EQ(FolderNames(dataFolder_), (std::vector<std::wstring>{L"Example Notes.txt"}));

        const std::wstring setup = Join(folder, L"Setup.exe");
        const std::wstring viewer = Join(folder, L"ExampleViewer.exe");
        struct Value {
            const wchar_t* name;
            std::wstring data;
        };
        const Value values[] = {
            {L"DisplayName", L"Example Viewer"},
            {L"DisplayIcon", viewer},
            {L"UninstallString", L"\"" + setup + L"\" -uninstall"},
            {L"QuietUninstallString", L"\"" + setup + L"\" -uninstall -silent"},
        };
        for (const Value& value : values) {
            std::wstring data;
            EXPECT_TRUE(ReadRegistryString(HKEY_CURRENT_USER, kUninstallKey, value.name, data))
                << Narrow(value.name);
            EXPECT_EQ(Narrow(data), Narrow(value.data)) << Narrow(value.name);
        }

        EXPECT_EQ(
            FolderNames(programGroup_),
            (std::vector<std::wstring>{L"Example Viewer.lnk", L"Uninstall Example Viewer.lnk"}));
        const Shortcut uninstall =
            ReadShortcut(Join(programGroup_, L"Uninstall Example Viewer.lnk"));
        EXPECT_TRUE(uninstall.read);
        EXPECT_EQ(Narrow(uninstall.arguments), "-uninstall");
        const Shortcut start = ReadShortcut(Join(programGroup_, L"Example Viewer.lnk"));
        EXPECT_EQ(Narrow(start.target), Narrow(viewer));
        EXPECT_EQ(FolderNames(desktop_), desktopIcons
                                             ? std::vector<std::wstring>{L"Example Viewer.lnk"}
                                             : std::vector<std::wstring>{});
    }

    std::wstring LogOption() const { return L"\"-log=" + log_ + L"\""; }

    const std::wstring log_ = Join(sandbox_, L"setup log.txt");
};

TEST_F(SilentTest, InstallsWithoutAnyWindowAsAPersonPressingInstallWould) {
    PackageCopy copy(L"silent-install");
    EXPECT_EQ(RunSilent(copy, L"-SILENT " + LogOption()), 0u);
    ExpectInstalledIn(copy, installFolder_, true);
    EXPECT_EQ(RememberedLanguage(), L"English");
    // Neither the application nor the reader's download page was started.
    EXPECT_FALSE(WaitUntil(AnyViewerWindow, 1500));

    const std::vector<std::string> log = LogLines(log_);
    for (const char* line : {"step: registry settings", "step: create folder",
                             "step: copy Setup.exe", "step: copy Samples\\",
                             "step: copy Example Notes.txt", "step: shortcuts Example Viewer"}) {
        EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                                [&](const std::string& l) { return l.rfind(line, 0) == 0; }))
            << "no log line beginning with \"" << line << "\"";
    }
    // The messages that the dialog would have shown: the reader offer (answered No)
    // and the completion.
    const std::vector<std::wstring> lines = ReadLanguageLines(copy.Path(L"Text - English.csv"));
    ASSERT_GT(lines.size(), 338u);
    EXPECT_TRUE(HasLine(log, "message 333: " + Narrow(lines[333])));
    EXPECT_TRUE(HasLine(log, "message 338: " + Narrow(lines[338])));
}

TEST_F(SilentTest, ChosenFolderWithoutDesktopIconsAndAPackagePathHoldingUninstall) {
    // The package's own path holds "-uninstall": the unattended mode installs all the same.
    PackageCopy copy(L"silent-uninstall", Join(TempFolder(), L"Package -uninstall here"));
    const std::wstring chosen = Join(sandbox_, L"Chosen Place\\Viewer");
    EXPECT_EQ(RunSilent(copy, L"-nodesktopicons -silent \"-folder=" + chosen + L"\""), 0u);
    ExpectInstalledIn(copy, chosen, false);
    EXPECT_FALSE(FolderExists(installFolder_));
    EXPECT_FALSE(FileExists(log_));  // no -log=, no log
}

TEST_F(SilentTest, RefusedOptionsChangeNothing) {
    PackageCopy copy(L"silent-refused");
    struct Case {
        std::wstring arguments;
        DWORD exitCode;
    };
    const Case cases[] = {
        {L"-silent -quiet", 12},
        {L"-silent -uninstall -nodesktopicons", 12},
        {L"-silent -folder=relative\\Viewer", 13},
        {L"-silent -folder=", 13},
        {L"-silent -folder=C:\\", 13},
        {L"-silent \"-log=" + Join(sandbox_, L"missing folder\\log.txt") + L"\"", 14},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunSilent(copy, c.arguments), c.exitCode) << Narrow(c.arguments);
        ExpectNothingInstalled();
        EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kSettingsKey)) << Narrow(c.arguments);
    }
}

TEST_F(SilentTest, RunningApplicationStopsWithItsCodeAndNothingWritten) {
    PackageCopy copy(L"silent-running");
    Process viewer;
    ASSERT_TRUE(viewer.Start(copy.Path(L"ExampleViewer.exe")));
    ASSERT_TRUE(WaitUntil(AnyViewerWindow));

    EXPECT_EQ(RunSilent(copy, L"-silent " + LogOption()), 320u);
    ExpectNothingInstalled();
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kSettingsKey));
    const std::vector<std::string> log = LogLines(log_);
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(HasLineBeginning(log, "message 320: "));
    EXPECT_EQ(log.back(), "exit code 320");
    EXPECT_FALSE(HasLineBeginning(log, "step: "));
    viewer.Terminate();
}

TEST_F(SilentTest, InstallationFolderThatCannotBeCreatedStopsWith328AndUndoesTheRegistry) {
    PackageCopy copy(L"silent-folder");
    ASSERT_TRUE(WriteBytes(Join(sandbox_, L"a file"), "x"));
    const std::wstring blocked = Join(sandbox_, L"a file\\Viewer");
    EXPECT_EQ(RunSilent(copy, L"-silent \"-folder=" + blocked + L"\" " + LogOption()), 328u);
    // The registry settings preceded the folder and are undone; nothing after it happened.
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey));
    EXPECT_FALSE(FolderExists(blocked));
    EXPECT_FALSE(FolderExists(programGroup_));
    EXPECT_FALSE(FolderExists(dataFolder_));
    EXPECT_TRUE(FolderNames(desktop_).empty());
    const std::vector<std::string> log = LogLines(log_);
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(HasLineBeginning(log, "message 328: "));
    EXPECT_EQ(log.back(), "exit code 328");
    EXPECT_FALSE(HasLineBeginning(log, "step: copy"));
}

// The exit code as a caller that reads it whole sees it (GetExitCodeProcess, as a
// deployment tool does): 330, beyond the 8 bits a shell keeps, stays 330.
TEST_F(SilentTest, FileThatCannotBeCopiedStopsWith330SeenWhole) {
    PackageCopy copy(L"silent-missing-file");
    ASSERT_TRUE(copy.RemoveFile(L"Text - German.csv"));
    EXPECT_EQ(RunSilent(copy, L"-silent " + LogOption()), 330u);
    const std::vector<std::string> log = LogLines(log_);
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(HasLineBeginning(log, "message 330: "));
    EXPECT_EQ(log.back(), "exit code 330");
    // The stop undid what came before the file; nothing after it happened.
    EXPECT_FALSE(FolderExists(installFolder_));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey));
    EXPECT_FALSE(FolderExists(dataFolder_));
}

TEST_F(SilentTest, UninstallReturnsOnlyWhenEverythingIsRemoved) {
    PackageCopy copy(L"silent-remove");
    ASSERT_EQ(RunSilent(copy, L"-silent"), 0u);
    ASSERT_TRUE(FileExists(Join(installFolder_, L"Setup.exe")));

    Process uninstall;
    ASSERT_TRUE(
        uninstall.Start(Join(installFolder_, L"Setup.exe"), L"-uninstall -silent " + LogOption()));
    EXPECT_EQ(AwaitSilent(uninstall, kUninstallWaitMs), 0u);
    // Removed by the time the command returned.
    EXPECT_FALSE(FolderExists(installFolder_));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey));
    EXPECT_FALSE(FolderExists(programGroup_));
    EXPECT_TRUE(FolderNames(desktop_).empty());
    std::wstring language;
    EXPECT_FALSE(ReadRegistryString(HKEY_CURRENT_USER, kSettingsKey, kLanguageValue, language));
    const std::vector<std::string> log = LogLines(log_);
    EXPECT_TRUE(HasLine(log, "step: hand over to the temporary copy"));
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [](const std::string& l) { return l.rfind("step: remove ", 0) == 0; }));
}

TEST_F(SilentTest, UninstallWithAFileHeldOpenEndsWithThatFailure) {
    PackageCopy copy(L"silent-held");
    ASSERT_EQ(RunSilent(copy, L"-silent"), 0u);
    const std::wstring held = Join(installFolder_, L"Text - German.csv");
    const HANDLE file = CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);

    Process uninstall;
    ASSERT_TRUE(
        uninstall.Start(Join(installFolder_, L"Setup.exe"), L"-uninstall -silent " + LogOption()));
    const DWORD exitCode = AwaitSilent(uninstall, kUninstallWaitMs);
    CloseHandle(file);
    EXPECT_EQ(exitCode, 345u);
    EXPECT_TRUE(FileExists(held));
    EXPECT_FALSE(FileExists(Join(installFolder_, L"ExampleViewer.exe")));
    const std::vector<std::wstring> lines = ReadLanguageLines(copy.Path(L"Text - English.csv"));
    ASSERT_GT(lines.size(), 345u);
    const std::vector<std::string> log = LogLines(log_);
    EXPECT_TRUE(HasLine(log, "message 345: " + Narrow(lines[345])));
    // The path as the removal names it: the folder in upper case, as it was handed over.
    const std::string path = Narrow(Join(UpperAscii(installFolder_), L"Text - German.csv"));
    EXPECT_TRUE(HasLine(log, "message: " + path)) << path;
}

TEST_F(SilentTest, InteractiveInstallExitsWithZeroAndACancelledDialogWithTwo) {
    PackageCopy copy(L"silent-interactive");
    {
        Process setup;
        Start(setup, copy);
        const HWND dialog = Dialog(setup);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(PressCloseBox(dialog));
        EXPECT_EQ(ExitCode(setup), 2u);
    }
    // Without the application's start; No to the reader offer, OK to the completion.
    EXPECT_EQ(InstallAsAPerson(copy, {true, false}), 0u);
    EXPECT_TRUE(FileExists(Join(installFolder_, L"ExampleViewer.exe")));
}

}  // namespace
}  // namespace e2e
