// An install killed while it copies (a power loss, a deployment tool's time-out): a
// package with 200 MB of application files, its unattended install ended from outside at
// three moments of its copies. The next unattended install leaves a complete installation
// with its record closed; the next unattended uninstall instead leaves nothing behind.
#include <objbase.h>
#include <shlobj.h>

#include <algorithm>

#include "harness/e2e_test.h"
#include "hostile_input_package.h"

namespace e2e {
namespace {

constexpr int kPayloadFiles = 20;  // of 10 MB
constexpr uint64_t kPayloadBytes = kPayloadFiles * 10ull * 1024 * 1024;
constexpr DWORD kLongWaitMs = 300000;

std::wstring PayloadName(int i) {
    return L"payload-" + std::to_wstring(i) + L".bin";
}

uint64_t FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

class KillTest : public SetupTest {
protected:
    // Between two moments: nothing of the example left, the user's folders empty again.
    void Clear() {
        EXPECT_TRUE(RemoveFolderTree(installFolder_));
        EXPECT_TRUE(RemoveFolderTree(programGroup_));
        EXPECT_TRUE(RemoveFolderTree(pendingFolder_));
        EXPECT_TRUE(RemoveFolderTree(sandbox_));
        ResetState();
        ASSERT_TRUE(CreateFolderTree(desktop_) && CreateFolderTree(documents_));
    }

    // The example package with the payload listed after its own application files.
    bool MakePackage(const PackageCopy& copy) {
        const std::string data(10 * 1024 * 1024, 'k');
        std::string entries =
            "Setup.exe : Setup Example Viewer\nExampleViewer.exe : +Example Viewer\nSetup.eif\n"
            "screenshot.bmp\nText - English.csv\nText - German.csv\nSamples\\\n";
        for (int i = 0; i < kPayloadFiles; ++i) {
            if (!copy.WriteFile(PayloadName(i), data)) return false;
            entries += Narrow(PayloadName(i)) + "\n";
        }
        return WriteDescription(copy,
                                WithValue(ExampleDescriptionText(), "Application files", entries));
    }

    uint64_t PayloadCopied() const {
        uint64_t bytes = 0;
        for (int i = 0; i < kPayloadFiles; ++i)
            bytes += FileSize(Join(installFolder_, PayloadName(i)));
        return bytes;
    }

    // Starts the unattended install and kills it once `fraction` of the payload is copied.
    void KillAt(const PackageCopy& copy, double fraction) {
        Process setup;
        ASSERT_TRUE(setup.Start(copy.SetupPath(), L"-silent"));
        // At least a byte: the copy of the payload has begun.
        const uint64_t target =
            std::max<uint64_t>(1, static_cast<uint64_t>(fraction * kPayloadBytes));
        // Watched closely: the last files take only a few milliseconds each.
        const DWORD start = GetTickCount();
        while (PayloadCopied() < target && setup.Running() && GetTickCount() - start < kLongWaitMs)
            Sleep(1);
        ASSERT_TRUE(setup.Running()) << "the install ended before the moment to kill it";
        setup.Terminate();
        DWORD code = 0;
        ASSERT_TRUE(setup.WaitForExit(code));
        ASSERT_TRUE(FileExists(Join(pendingFolder_, L"Example Viewer.record")));
    }

    DWORD Run(const std::wstring& program, const std::wstring& arguments) {
        Process process;
        EXPECT_TRUE(process.Start(program, arguments));
        DWORD code = 0xDEAD;
        EXPECT_TRUE(process.WaitForExit(code, kLongWaitMs));
        return code;
    }

};

const double kMoments[] = {0.0, 0.5, 0.9};  // the copy's start, its middle, near its end

TEST_F(KillTest, TheNextInstallCompletesWithItsRecordClosed) {
    PackageCopy copy(L"kill-install");
    ASSERT_TRUE(MakePackage(copy));
    for (double moment : kMoments) {
        SCOPED_TRACE(moment);
        KillAt(copy, moment);
        // Killed during the copies: the uninstall entry, written last, is not there yet.
        EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey));
        EXPECT_EQ(Run(copy.SetupPath(), L"-silent"), 0u);
        EXPECT_EQ(PayloadCopied(), kPayloadBytes);
        std::string record;
        ASSERT_TRUE(ReadBytes(Join(installFolder_, L"Setup.record"), record));
        EXPECT_EQ(record.substr(record.size() - 16), "commit\ncomplete\n");
        EXPECT_FALSE(FolderExists(pendingFolder_));
        EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey));
        for (const std::wstring& name : FolderNames(installFolder_))
            EXPECT_EQ(name.find(L".~setup-backup-"), std::wstring::npos) << Narrow(name);
        EXPECT_EQ(Run(Join(installFolder_, L"Setup.exe"), L"-uninstall -silent"), 0u);
        ASSERT_NO_FATAL_FAILURE(Clear());
    }
}

TEST_F(KillTest, TheNextUninstallLeavesNothingBehind) {
    PackageCopy copy(L"kill-uninstall");
    ASSERT_TRUE(MakePackage(copy));
    for (double moment : kMoments) {
        SCOPED_TRACE(moment);
        KillAt(copy, moment);
        // The setup program is the first file copied: it is there to run the uninstall.
        ASSERT_TRUE(FileExists(Join(installFolder_, L"Setup.exe")));
        const DWORD code = Run(Join(installFolder_, L"Setup.exe"), L"-uninstall -silent");
        EXPECT_FALSE(FolderExists(installFolder_)) << "exit code " << code;
        EXPECT_FALSE(FolderExists(programGroup_));
        EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey));
        EXPECT_FALSE(FolderExists(pendingFolder_));
        EXPECT_TRUE(FolderNames(desktop_).empty());
        ASSERT_NO_FATAL_FAILURE(Clear());
    }
}

}  // namespace
}  // namespace e2e
