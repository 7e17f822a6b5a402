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

MessageBoxInfo SetupTest::NextMessageBox(const Process& process, HWND except, HWND* box) {
    const HWND found = WaitForMessageBox(process.Id(), except);
    EXPECT_NE(found, nullptr) << "no message box within " << kWaitMs << " ms";
    if (box) *box = found;
    return found ? ReadMessageBox(found) : MessageBoxInfo{};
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
