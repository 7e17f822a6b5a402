#include "harness/e2e_test.h"

#include <shlobj.h>

namespace e2e {

void SetupTest::SetUp() {
    ResetState();
}

void SetupTest::TearDown() {
    ResetState();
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

DWORD SetupTest::ExitCode(Process& process) {
    DWORD code = 0xDEAD;
    EXPECT_TRUE(process.WaitForExit(code)) << "Setup.exe did not end within " << kWaitMs << " ms";
    return code;
}

HWND SetupTest::ExpectMessageBox(DWORD processId, HWND except, const ExpectedBox& expected,
                                 int answer) {
    const HWND box = WaitForMessageBox(processId, except);
    EXPECT_NE(box, nullptr) << "no message box within " << kWaitMs
                            << " ms: " << Narrow(expected.text);
    if (!box) return nullptr;
    // After blocking waits (the file phase's pacing) the system counts the setup as hung
    // until its message box starts to pump; reads made before then come back empty.
    const bool answers = WaitUntil([&] { return !WindowText(box).empty(); }, 10000);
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
    if (answer != kLeaveOpen) {
        EXPECT_TRUE(AnswerMessageBox(box, answer));
        EXPECT_TRUE(WaitForWindowGone(box));
    }
    return box;
}

std::wstring SetupTest::ProgramFilesFolder() {
    wchar_t folder[MAX_PATH + 1] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return L"";
    return folder;
}

std::wstring SetupTest::RememberedLanguage() const {
    std::wstring value;
    ReadRegistryString(HKEY_CURRENT_USER, kSettingsKey, kLanguageValue, value);
    return value;
}

}  // namespace e2e
