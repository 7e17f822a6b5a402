// The dialog keeps answering the system while it works: IsHungAppWindow, asked every
// 100 ms from another thread, stays false through an install of 200 MB and through the
// uninstall of it, both run from the dialog as a person runs them.
#include "harness/e2e_test.h"
#include "hostile_input_package.h"
#include "ui/resource.h"

namespace e2e {
namespace {

constexpr int kPayloadFiles = 20;  // of 10 MB each
constexpr DWORD kInstallWaitMs = 120000;

class ResponsiveWindowTest : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        // The program group too goes into the sandbox.
        ASSERT_TRUE(shellFolders_.Redirect(L"Programs", Join(sandbox_, L"Programs")));
        ASSERT_TRUE(CreateFolderTree(Join(sandbox_, L"Programs")));
    }

    // Answers the next message box of the process with `button`.
    void AnswerNext(DWORD processId, HWND dialog, int button, DWORD timeoutMs = kInstallWaitMs) {
        const HWND box = WaitForMessageBox(processId, dialog, timeoutMs);
        ASSERT_NE(box, nullptr) << "no message box within " << timeoutMs << " ms";
        ASSERT_TRUE(WaitUntil([&] { return !WindowText(box).empty(); }));
        ASSERT_TRUE(AnswerMessageBox(box, button));
        ASSERT_TRUE(WaitForWindowGone(box));
    }

    const std::wstring payloadFolder_ = Join(sandbox_, L"Installed Viewer");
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
        WithValue(ExampleDescriptionText(), "Install Folder", Narrow(payloadFolder_));
    text = WithValue(text, "Application files", entries);
    ASSERT_TRUE(WriteDescription(copy, text));

    HungWatch installWatch;
    {
        Process setup;
        Start(setup, copy);
        const HWND dialog = Dialog(setup);
        ASSERT_NE(dialog, nullptr);
        installWatch.Watch(dialog);
        const InstallBoxes noStart{true, false};
        ASSERT_NO_FATAL_FAILURE(PressInstall(dialog, &noStart));
        AnswerNext(setup.Id(), dialog, IDNO);  // the reader offer, after the file phase
        installWatch.Stop();
        AnswerNext(setup.Id(), dialog, IDOK);  // installed
        EXPECT_EQ(ExitCode(setup), 0u);
    }
    EXPECT_GT(installWatch.Polls(), 20) << "the watch did not run through the file phase";
    EXPECT_EQ(installWatch.HungPolls(), 0) << "of " << installWatch.Polls() << " polls";
    ASSERT_TRUE(FileExists(Join(payloadFolder_, L"payload-19.bin")));

    // The uninstall: the first phase hands over, the second phase's dialog removes.
    HungWatch uninstallWatch;
    Process firstPhase;
    ASSERT_TRUE(firstPhase.Start(Join(payloadFolder_, L"Setup.exe"), L"-uninstall"));
    DWORD firstExit = 0xDEAD;
    EXPECT_TRUE(firstPhase.WaitForExit(firstExit, kInstallWaitMs));
    EXPECT_EQ(firstExit, 0u);
    const HWND secondDialog = WaitForWindowOfAnotherProcess(kDialogCaption, firstPhase.Id());
    ASSERT_NE(secondDialog, nullptr) << "no second phase appeared";
    DWORD secondPhaseId = 0;
    GetWindowThreadProcessId(secondDialog, &secondPhaseId);
    uninstallWatch.Watch(secondDialog);
    AnswerNext(secondPhaseId, secondDialog, IDOK);  // removed
    uninstallWatch.Stop();
    EXPECT_GT(uninstallWatch.Polls(), 20) << "the watch did not run through the removal";
    EXPECT_EQ(uninstallWatch.HungPolls(), 0) << "of " << uninstallWatch.Polls() << " polls";
    EXPECT_FALSE(FolderExists(payloadFolder_));
}

}  // namespace
}  // namespace e2e
