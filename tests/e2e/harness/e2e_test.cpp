/*
 * Implements the end-to-end fixture. The constructor builds the sandbox paths and hands the
 * Desktop and Personal entries to ScopedShellFolders. SetUp clears the example's registry keys,
 * starts COM, reads the Start menu, install and pending folders from the shell, removes leftovers
 * and then recreates the sandbox folders; TearDown undoes this in reverse. The helpers chain:
 * Start launches a package copy, Dialog waits for its window, PressInstall sets the check boxes
 * and clicks Install, and StartAndInstall runs all three. InstallAsAPerson then answers message
 * boxes until the process ends, and ExitCode waits for that end.
 */
#include "harness/e2e_test.h"

#include <objbase.h>
#include <shlobj.h>

#include <algorithm>

#include "ui/resource.h"

namespace e2e {

// Each path is built from the member before it. This works only because the header declares the
// members in this same order, and shellFolders_ after them all.
SetupTest::SetupTest()
    : sandbox_(Join(TempFolder(), L"e2e-sandbox")),
      desktop_(Join(sandbox_, L"Desktop")),
      documents_(Join(sandbox_, L"Documents")),
      dataFolder_(Join(documents_, kDataFolderName)),
      shellFolders_({{L"Desktop", desktop_}, {L"Personal", documents_}}) {}

void SetupTest::SetUp() {
    ResetState();
    // The flag is recorded so that TearDown calls CoUninitialize only when CoInitialize succeeded.
    // S_FALSE also counts as success and also needs the matching call.
    com_ = SUCCEEDED(CoInitialize(nullptr));
    ASSERT_TRUE(com_);
    ASSERT_TRUE(shellFolders_.Ok()) << "the user's folders could not be redirected";
    programs_ = ShellFolder(CSIDL_PROGRAMS);
    ASSERT_FALSE(programs_.empty());
    programGroup_ = Join(programs_, kVersionedTitle);
    installFolder_ = Join(ProgramFilesFolder(), kInstallFolderName);
    pendingFolder_ = Join(ShellFolder(CSIDL_LOCAL_APPDATA), L"Varore's Setup");
    // This must come before the CreateFolderTree calls, because it deletes the whole sandbox, and
    // Desktop and Documents are inside it.
    RemoveLeftovers();
    ASSERT_TRUE(CreateFolderTree(desktop_) && CreateFolderTree(documents_));
    // Both sides are lower-cased, so a difference only in letter case does not fail the check that
    // the redirection took effect.
    ASSERT_EQ(Narrow(Lower(ShellFolder(CSIDL_DESKTOPDIRECTORY))), Narrow(Lower(desktop_)));
}

void SetupTest::TearDown() {
    RemoveLeftovers();
    ResetState();
    if (com_) CoUninitialize();
    com_ = false;
}

void SetupTest::RemoveLeftovers() {
    EXPECT_TRUE(RemoveFolderTree(sandbox_));
    // Pointers to the members let folders that are still empty be skipped. That happens when an
    // ASSERT stopped SetUp before setting them, and the skip avoids removing an empty path.
    for (const std::wstring* folder : {&installFolder_, &programGroup_, &pendingFolder_}) {
        if (!folder->empty()) {
            EXPECT_TRUE(RemoveFolderTree(*folder)) << Narrow(*folder);
        }
    }
}

void SetupTest::ResetState() {
    EXPECT_TRUE(DeleteRegistryTree(HKEY_CURRENT_USER, kSettingsKey));
    EXPECT_TRUE(DeleteRegistryTree(HKEY_CURRENT_USER, kUninstallKey));
}

void SetupTest::Start(Process& process, const PackageCopy& copy, const std::wstring& arguments,
                      const std::wstring& workingFolder) {
    ASSERT_TRUE(copy.Ok()) << "the example package could not be copied from "
                           << Narrow(PackageFolder()) << " to " << Narrow(copy.Folder());
    ASSERT_TRUE(process.Start(copy.SetupPath(), arguments, workingFolder))
        << "cannot start " << Narrow(copy.SetupPath());
}

HWND SetupTest::Dialog(const Process& process) {
    const HWND dialog = WaitForDialog(process.Id(), kDialogCaption);
    EXPECT_NE(dialog, nullptr) << "no dialog \"" << Narrow(kDialogCaption) << "\" within "
                               << kWaitMs << " ms";
    return dialog;
}

DWORD SetupTest::ExitCode(Process& process, DWORD timeoutMs) {
    DWORD code = 0xDEAD;
    EXPECT_TRUE(process.WaitForExit(code, timeoutMs))
        << "Setup.exe did not end within " << timeoutMs << " ms";
    return code;
}

HWND SetupTest::ExpectMessageBox(DWORD processId, HWND except, const ExpectedBox& expected,
                                 int answer, DWORD timeoutMs) {
    const HWND box = WaitForMessageBox(processId, except, timeoutMs);
    EXPECT_NE(box, nullptr) << "no message box within " << timeoutMs
                            << " ms: " << Narrow(expected.text);
    if (!box) return nullptr;
    // After blocking waits (the file phase's pacing) the system counts the setup as hung
    // until its message box starts to pump; reads made before then come back empty.
    const bool answers = WaitUntil([&] { return !WindowText(box).empty(); }, 10000);
    // Whether the box answered is checked only when a caption is expected. Text-only expectations
    // still compare whatever could be read.
    if (expected.caption && !expected.caption->empty()) {
        EXPECT_TRUE(answers) << "the message box did not answer";
    }
    const MessageBoxInfo info = ReadMessageBox(box);
    EXPECT_EQ(Narrow(info.text), Narrow(expected.text));
    if (expected.caption) {
        EXPECT_EQ(Narrow(info.caption), Narrow(*expected.caption));
    }
    if (expected.icon) {
        EXPECT_STREQ(IconName(info.icon), IconName(*expected.icon)) << Narrow(expected.text);
    }
    if (!expected.buttons.empty()) {
        EXPECT_EQ(info.buttons, expected.buttons) << Narrow(expected.text);
    }
    // With kLeaveOpen (0) the box is neither answered nor awaited, so the caller can still act on
    // the returned handle.
    if (answer != kLeaveOpen) {
        EXPECT_TRUE(AnswerMessageBox(box, answer));
        EXPECT_TRUE(WaitForWindowGone(box));
    }
    return box;
}

void SetupTest::PressInstall(HWND dialog, const InstallBoxes* boxes) {
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return ControlEnabled(dialog, IDC_INSTALL); }))
        << "Install was never enabled";
    // A null pointer leaves both check boxes as the dialog shows them.
    if (boxes) {
        const struct {
            int id;
            bool ticked;
        } wanted[] = {{IDC_DESKTOP_ICONS, boxes->desktopIcons},
                      {IDC_START_AFTER_INSTALL, boxes->startAfterInstall}};
        for (const auto& box : wanted) {
            const int state = box.ticked ? BST_CHECKED : BST_UNCHECKED;
            // A click toggles the box, so it is clicked only when the state differs. The wait
            // afterwards reads the state back until it matches.
            if (CheckState(dialog, box.id) != state) {
                EXPECT_TRUE(Click(dialog, box.id));
            }
            EXPECT_TRUE(WaitUntil([&] { return CheckState(dialog, box.id) == state; }))
                << "check box " << box.id << " did not change";
        }
    }
    EXPECT_TRUE(Click(dialog, IDC_INSTALL));
}

HWND SetupTest::StartAndInstall(Process& setup, const PackageCopy& copy, const InstallBoxes* boxes,
                                const std::wstring& workingFolder) {
    Start(setup, copy, L"", workingFolder);
    const HWND dialog = Dialog(setup);
    if (dialog) PressInstall(dialog, boxes);
    return dialog;
}

DWORD SetupTest::InstallAsAPerson(const PackageCopy& copy, const InstallBoxes& boxes) {
    Process setup;
    const HWND dialog = StartAndInstall(setup, copy, &boxes);
    // 0xDEAD is the same value ExitCode returns when the process does not end.
    if (!dialog) return 0xDEAD;
    // The reader offer, failures, the completion: as many as come until the end.
    for (int boxCount = 0; boxCount < 5 && setup.Running(); ++boxCount) {
        HWND box = nullptr;
        WaitUntil([&] {
            // A timeout of 0 makes this a single poll, and WaitUntil repeats it. It stops on the
            // first box other than the dialog, or when the process ends.
            box = setup.Running() ? WaitForMessageBox(setup.Id(), dialog, 0) : nullptr;
            return box != nullptr || !setup.Running();
        });
        if (!box) break;
        WaitUntil([&] { return !WindowText(box).empty(); }, 10000);
        const MessageBoxInfo info = ReadMessageBox(box);
        // A box offering No, such as the reader offer, gets No. Every other box gets OK.
        const bool offersNo =
            std::find(info.buttons.begin(), info.buttons.end(), IDNO) != info.buttons.end();
        EXPECT_TRUE(AnswerMessageBox(box, offersNo ? IDNO : IDOK));
        EXPECT_TRUE(WaitForWindowGone(box));
    }
    return ExitCode(setup);
}

DWORD SetupTest::InstallUnattended(const PackageCopy& copy) {
    Process setup;
    Start(setup, copy, L"-silent");
    return ExitCode(setup);
}

std::wstring SetupTest::ProgramFilesFolder() {
    return ShellFolder(CSIDL_PROGRAM_FILES);
}

std::vector<std::wstring> SetupTest::EnglishLines(const std::wstring& packageFolder) {
    std::vector<std::wstring> lines = ReadLanguageLines(
        Join(packageFolder.empty() ? PackageFolder() : packageFolder, L"Text - English.csv"));
    // The list is padded with empty strings to at least 400 entries, so any index up to 399 is
    // valid. Longer files keep all their lines.
    lines.resize(std::max<size_t>(lines.size(), 400));
    return lines;
}

std::wstring SetupTest::RememberedLanguage() const {
    std::wstring value;
    ReadRegistryString(HKEY_CURRENT_USER, kSettingsKey, kLanguageValue, value);
    return value;
}

}  // namespace e2e
