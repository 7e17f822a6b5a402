// Every install either completes or changes nothing: the unattended example package with
// its install record. A stopped install puts back what was there (files by their bytes,
// registry values by their type and data), an install over an installation repairs it
// and keeps the user's data, and what a dead install left pending is undone at the next
// start, install or uninstall.
#include <objbase.h>
#include <shlobj.h>

#include "harness/e2e_test.h"
#include "hostile_input_package.h"

namespace e2e {
namespace {

const std::wstring kUninstallKeyPath = std::wstring(L"HKEY_CURRENT_USER\\") + kUninstallKey;
constexpr DWORD kUninstallWaitMs = 60000;

std::string Bytes(const std::wstring& path) {
    std::string bytes;
    if (!ReadBytes(path, bytes)) return "<missing>";
    return bytes;
}

// The names below the folder, subfolders' contents as "sub\name", sorted per level.
std::vector<std::wstring> TreeNames(const std::wstring& folder, const std::wstring& prefix = L"") {
    std::vector<std::wstring> names;
    for (const std::wstring& name : FolderNames(folder)) {
        names.push_back(prefix + name);
        if (FolderExists(Join(folder, name))) {
            for (const std::wstring& inner : TreeNames(Join(folder, name), prefix + name + L"\\"))
                names.push_back(inner);
        }
    }
    return names;
}

class RollbackTest : public SetupTest {
protected:
    DWORD Run(const std::wstring& program, const std::wstring& arguments,
              DWORD timeoutMs = kWaitMs) {
        Process setup;
        EXPECT_TRUE(setup.Start(program, arguments));
        DWORD exitCode = 0xDEAD;
        std::wstring seen;
        EXPECT_TRUE(WaitForExitWithoutWindow(setup, exitCode, seen, timeoutMs));
        return exitCode;
    }
};

TEST_F(RollbackTest, AStoppedInstallPutsBackExactlyWhatWasThere) {
    PackageCopy copy(L"rollback-stopped");
    // A listed language file is missing: its copy fails late, after most of the work.
    ASSERT_TRUE(copy.RemoveFile(L"Text - German.csv"));
    // What was there before: a file of the same name in the folder, a value in the key.
    ASSERT_TRUE(CreateFolderTree(installFolder_));
    ASSERT_TRUE(WriteBytes(Join(installFolder_, L"ExampleViewer.exe"), "the user's own bytes"));
    ASSERT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, kUninstallKey, L"DisplayVersion", L"0.9"));

    EXPECT_EQ(Run(copy.SetupPath(), L"-silent"), 330u);

    EXPECT_EQ(TreeNames(installFolder_), (std::vector<std::wstring>{L"ExampleViewer.exe"}));
    EXPECT_EQ(Bytes(Join(installFolder_, L"ExampleViewer.exe")), "the user's own bytes");
    std::wstring version;
    EXPECT_TRUE(ReadRegistryString(HKEY_CURRENT_USER, kUninstallKey, L"DisplayVersion", version));
    EXPECT_EQ(Narrow(version), "0.9");
    std::wstring command;
    EXPECT_FALSE(ReadRegistryString(HKEY_CURRENT_USER, kUninstallKey, L"UninstallString", command));
    EXPECT_FALSE(FolderExists(programGroup_));
    EXPECT_TRUE(FolderNames(desktop_).empty());
    EXPECT_FALSE(FolderExists(dataFolder_));
    EXPECT_FALSE(FolderExists(pendingFolder_)) << "the pending record stayed";
}

TEST_F(RollbackTest, AnInstallOverTheInstallationRepairsItAndKeepsTheUsersData) {
    PackageCopy copy(L"rollback-repair");
    ASSERT_EQ(Run(copy.SetupPath(), L"-silent"), 0u);
    ASSERT_TRUE(FileExists(Join(installFolder_, L"Setup.record")));
    // Damage: a changed program, a missing sample; the user wrote into the data file.
    ASSERT_TRUE(WriteBytes(Join(installFolder_, L"ExampleViewer.exe"), "damaged"));
    ASSERT_TRUE(DeleteFileW(Join(installFolder_, L"Samples\\Sample 1.txt").c_str()));
    ASSERT_TRUE(WriteBytes(Join(dataFolder_, L"Example Notes.txt"), "the user's notes"));

    EXPECT_EQ(Run(copy.SetupPath(), L"-silent"), 0u);
    EXPECT_EQ(Bytes(Join(installFolder_, L"ExampleViewer.exe")),
              Bytes(copy.Path(L"ExampleViewer.exe")));
    EXPECT_EQ(Bytes(Join(installFolder_, L"Samples\\Sample 1.txt")),
              Bytes(copy.Path(L"Samples\\Sample 1.txt")));
    EXPECT_EQ(Bytes(Join(dataFolder_, L"Example Notes.txt")), "the user's notes");
    // No backup left behind, one closed record.
    for (const std::wstring& name : TreeNames(installFolder_))
        EXPECT_EQ(name.find(L".~setup-backup-"), std::wstring::npos) << Narrow(name);
    const std::string record = Bytes(Join(installFolder_, L"Setup.record"));
    EXPECT_EQ(record.rfind("commit\ncomplete\n"), record.size() - 16) << record;
    EXPECT_FALSE(FolderExists(pendingFolder_));

    // The uninstall after it leaves only the data.
    EXPECT_EQ(Run(Join(installFolder_, L"Setup.exe"), L"-uninstall -silent", kUninstallWaitMs), 0u);
    EXPECT_FALSE(FolderExists(installFolder_));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey));
    EXPECT_EQ(Bytes(Join(dataFolder_, L"Example Notes.txt")), "the user's notes");
}

TEST_F(RollbackTest, WhatADeadInstallLeftIsUndoneAtTheNextStartInEitherMode) {
    PackageCopy copy(L"rollback-dead");
    // As a killed install leaves it: its record pending, the changes it began made.
    const std::wstring leftover = Join(installFolder_, L"ExampleViewer.exe");
    const std::wstring pending = Join(pendingFolder_, L"Example Viewer.record");
    auto dieDuringAnInstall = [&] {
        ASSERT_TRUE(CreateFolderTree(pendingFolder_));
        ASSERT_TRUE(CreateFolderTree(installFolder_));
        ASSERT_TRUE(WriteBytes(leftover, "half copied"));
        ASSERT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, kUninstallKey, L"DisplayName", L"x"));
        const std::string installFolder = Narrow(installFolder_);
        const std::string key = Narrow(kUninstallKeyPath);
        ASSERT_TRUE(WriteBytes(pending,
                               "Varore's Setup install record 1\n"
                               "application\tExample Viewer\nversion\t1.0.3\n"
                               "folder\t" +
                                   installFolder +
                                   "\n"
                                   "created key\t" +
                                   key +
                                   "\n"
                                   "created value\t" +
                                   key +
                                   "\tDisplayName\n"
                                   "created folder\t" +
                                   installFolder +
                                   "\n"
                                   "created file\t" +
                                   Narrow(leftover) +
                                   "\n"
                                   "created file\t" +
                                   installFolder + "\\Setup.ex"));  // cut short
    };

    // The install that runs next completes, with its record closed.
    dieDuringAnInstall();
    EXPECT_EQ(Run(copy.SetupPath(), L"-silent"), 0u);
    EXPECT_EQ(Bytes(leftover), Bytes(copy.Path(L"ExampleViewer.exe")));
    EXPECT_TRUE(FileExists(Join(installFolder_, L"Setup.record")));
    EXPECT_FALSE(FolderExists(pendingFolder_));

    // An install over it that died after adding a file: the uninstall that runs next undoes
    // that first, and then removes everything (the file would otherwise keep the folder).
    const std::wstring added = Join(installFolder_, L"added.dll");
    ASSERT_TRUE(CreateFolderTree(pendingFolder_));
    ASSERT_TRUE(WriteBytes(added, "x"));
    ASSERT_TRUE(WriteBytes(pending,
                           "Varore's Setup install record 1\n"
                           "application\tExample Viewer\nversion\t1.0.4\n"
                           "folder\t" +
                               Narrow(installFolder_) +
                               "\n"
                               "created file\t" +
                               Narrow(added) + "\n"));
    EXPECT_EQ(Run(Join(installFolder_, L"Setup.exe"), L"-uninstall -silent", kUninstallWaitMs), 0u);
    EXPECT_FALSE(FolderExists(installFolder_));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey));
    EXPECT_FALSE(FolderExists(pendingFolder_));
}

TEST_F(RollbackTest, AnInstallationAtADriveRootIsRemovedExactlyAndTheRootStays) {
    // "Change folder" may choose a drive's root; the description stands for that choice.
    PackageCopy copy(L"rollback-root");
    ASSERT_TRUE(
        WriteDescription(copy, WithValue(ExampleDescriptionText(), "Install Folder", "C:\\")));
    const std::vector<std::wstring> rootBefore = FolderNames(L"C:\\");
    ASSERT_EQ(Run(copy.SetupPath(), L"-silent"), 0u);
    ASSERT_TRUE(FileExists(L"C:\\Setup.exe"));
    ASSERT_TRUE(FileExists(L"C:\\Setup.record"));

    EXPECT_EQ(Run(L"C:\\Setup.exe", L"-uninstall -silent", kUninstallWaitMs), 0u);
    EXPECT_EQ(FolderNames(L"C:\\"), rootBefore);
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey));
    // Leftovers of a failure are cleaned up for the next tests.
    for (const wchar_t* name :
         {L"Setup.exe", L"Setup.eif", L"Setup.sig", L"Setup.record", L"ExampleViewer.exe",
          L"screenshot.bmp", L"Text - English.csv", L"Text - German.csv"}) {
        DeleteFileW(Join(L"C:\\", name).c_str());
    }
    RemoveFolderTree(L"C:\\Samples");
}

}  // namespace
}  // namespace e2e
