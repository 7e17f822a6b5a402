// The dialog keeps answering the system while it works: IsHungAppWindow, asked every
// 100 ms from another thread, stays false through an install of 200 MB and through the
// uninstall of it, both run from the dialog as a person runs them.
#include <objbase.h>

#include "harness/e2e_test.h"
#include "hostile_input_package.h"
#include "ui/resource.h"

namespace e2e {
namespace {

constexpr int kPayloadFiles = 20;  // of 10 MB each
constexpr DWORD kInstallWaitMs = 120000;

struct OtherDialogSearch {
    DWORD exceptProcess;
    HWND found;
};

BOOL CALLBACK FindOtherSetupDialog(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<OtherDialogSearch*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // GetWindowTextW reads the caption that the system keeps, without a message to the
    // window, which may be busy.
    wchar_t caption[128] = {};
    GetWindowTextW(window, caption, 128);
    if (owner != search->exceptProcess && owner != GetCurrentProcessId() &&
        IsWindowVisible(window) && caption == std::wstring(kDialogCaption)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

class ResponsiveWindowTest : public SetupTest {
protected:
    ResponsiveWindowTest()
        : sandbox_(Join(TempFolder(), L"responsive-e2e")),
          shellFolders_({{L"Desktop", Join(sandbox_, L"Desktop")},
                         {L"Personal", Join(sandbox_, L"Documents")},
                         {L"Programs", Join(sandbox_, L"Programs")}}) {}

    void SetUp() override {
        SetupTest::SetUp();
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        ASSERT_TRUE(shellFolders_.Ok());
        installFolder_ = Join(sandbox_, L"Installed Viewer");
        RemoveFolderTree(installFolder_);
        ASSERT_TRUE(CreateFolderTree(Join(sandbox_, L"Desktop")) &&
                    CreateFolderTree(Join(sandbox_, L"Documents")) &&
                    CreateFolderTree(Join(sandbox_, L"Programs")));
    }

    void TearDown() override {
        EXPECT_TRUE(RemoveFolderTree(sandbox_));
        CoUninitialize();
        SetupTest::TearDown();
    }

    // Answers the next message box of the process with `button`.
    void AnswerNext(DWORD processId, HWND dialog, int button, DWORD timeoutMs = kInstallWaitMs) {
        const HWND box = WaitForMessageBox(processId, dialog, timeoutMs);
        ASSERT_NE(box, nullptr) << "no message box within " << timeoutMs << " ms";
        ASSERT_TRUE(WaitUntil([&] { return !WindowText(box).empty(); }));
        ASSERT_TRUE(AnswerMessageBox(box, button));
        ASSERT_TRUE(WaitForWindowGone(box));
    }

    std::wstring sandbox_;
    ScopedShellFolders shellFolders_;
    std::wstring installFolder_;
};

TEST_F(ResponsiveWindowTest, DialogNeverCountsAsHungDuringA200MbInstallAndItsUninstall) {
    PackageCopy copy(L"responsive-payload");
    ASSERT_TRUE(copy.Ok());
    const std::string data(10 * 1024 * 1024, 'p');
    std::string entries =
        "Setup.exe : Setup Example Viewer\nSetup.eif\nText - English.csv\nscreenshot.bmp";
    for (int i = 0; i < kPayloadFiles; ++i) {
        const std::string name = "payload-" + std::to_string(i) + ".bin";
        ASSERT_TRUE(copy.WriteFile(std::wstring(name.begin(), name.end()), data));
        entries += "\n" + name;
    }
    std::string text =
        WithValue(ExampleDescriptionText(), "Install Folder", Narrow(installFolder_));
    text = WithValue(text, "Application files", entries);
    ASSERT_TRUE(WriteDescription(copy, text));

    HungWatch installWatch;
    {
        Process setup;
        Start(setup, copy);
        const HWND dialog = Dialog(setup);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return ControlEnabled(dialog, IDC_INSTALL); }));
        ASSERT_TRUE(Click(dialog, IDC_START_AFTER_INSTALL));
        ASSERT_TRUE(WaitUntil(
            [&] { return CheckState(dialog, IDC_START_AFTER_INSTALL) == BST_UNCHECKED; }));
        installWatch.Watch(dialog);
        ASSERT_TRUE(Click(dialog, IDC_INSTALL));
        AnswerNext(setup.Id(), dialog, IDNO);  // the reader offer, after the file phase
        installWatch.Stop();
        AnswerNext(setup.Id(), dialog, IDOK);  // installed
        EXPECT_EQ(ExitCode(setup), 0u);
    }
    EXPECT_GT(installWatch.Polls(), 20) << "the watch did not run through the file phase";
    EXPECT_EQ(installWatch.HungPolls(), 0) << "of " << installWatch.Polls() << " polls";
    ASSERT_TRUE(FileExists(Join(installFolder_, L"payload-19.bin")));

    // The uninstall: the first phase hands over, the second phase's dialog removes.
    HungWatch uninstallWatch;
    Process firstPhase;
    ASSERT_TRUE(firstPhase.Start(Join(installFolder_, L"Setup.exe"), L"-uninstall"));
    DWORD firstExit = 0xDEAD;
    EXPECT_TRUE(firstPhase.WaitForExit(firstExit, kInstallWaitMs));
    EXPECT_EQ(firstExit, 0u);
    OtherDialogSearch search{firstPhase.Id(), nullptr};
    ASSERT_TRUE(WaitUntil([&] {
        EnumWindows(FindOtherSetupDialog, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
    }));
    DWORD secondPhaseId = 0;
    GetWindowThreadProcessId(search.found, &secondPhaseId);
    uninstallWatch.Watch(search.found);
    AnswerNext(secondPhaseId, search.found, IDOK);  // removed
    uninstallWatch.Stop();
    EXPECT_GT(uninstallWatch.Polls(), 20) << "the watch did not run through the removal";
    EXPECT_EQ(uninstallWatch.HungPolls(), 0) << "of " << uninstallWatch.Polls() << " polls";
    EXPECT_FALSE(FolderExists(installFolder_));
}

}  // namespace
}  // namespace e2e
