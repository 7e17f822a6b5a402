// Every install either completes or changes nothing: the unattended example package with
// its install record. A stopped install puts back what was there (files by their bytes,
// registry values by their type and data), an install over an installation repairs it
// and keeps the user's data, and what a dead install left pending is undone at the next
// start, install or uninstall. An upgrade into another folder than the previous version's
// removes that version where it was, and only what its record lists.
#include <objbase.h>
#include <shlobj.h>

#include <map>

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

// Every file and folder below the folder: "folder", or a file's bytes.
std::map<std::wstring, std::string> Contents(const std::wstring& folder) {
    std::map<std::wstring, std::string> contents;
    for (const std::wstring& name : TreeNames(folder)) {
        const std::wstring path = Join(folder, name);
        contents[name] = FolderExists(path) ? "folder" : Bytes(path);
    }
    return contents;
}

// The current user's registry as `reg export` writes it.
std::string CurrentUsersRegistry(const std::wstring& scratchFolder) {
    const std::wstring file = Join(scratchFolder, L"hkcu.reg");
    DeleteFileW(file.c_str());
    Process reg;
    DWORD exitCode = 1;
    if (!reg.Start(L"C:\\windows\\system32\\reg.exe", L"export HKCU \"" + file + L"\" /y") ||
        !reg.WaitForExit(exitCode, 60000) || exitCode != 0) {
        return "<no export>";
    }
    return Bytes(file);
}

class RollbackTest : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        oldFolder_ = Join(ProgramFilesFolder(), L"Example Viewer 0.9");
        oldGroup_ = Join(programs_, L"Example Viewer V0.9.1");
        RemoveFolderTree(oldFolder_);
        RemoveFolderTree(oldGroup_);
    }

    void TearDown() override {
        RemoveFolderTree(oldFolder_);
        RemoveFolderTree(oldGroup_);
        SetupTest::TearDown();
    }

    // The previous version in a folder of its own, "Example Viewer 0.9": another version (so
    // another program group), with a file and a folder that the example no longer has.
    bool WriteOldVersion(const PackageCopy& old) {
        if (!old.WriteFile(L"Old.txt", "only in the old version") ||
            !CreateFolderTree(old.Path(L"Extras")) ||
            !old.WriteFile(L"Extras\\Extra.txt", "an old folder's file")) {
            return false;
        }
        std::string text = ExampleDescriptionText();
        text = WithValue(text, "Application version short", "0.9");
        text = WithValue(text, "Application version long", "0.9.1");
        text = WithValue(text, "Install Folder", "$Program Files Folder$\\Example Viewer 0.9");
        const size_t files = text.find("[Application files]");
        if (files == std::string::npos) return false;
        text.insert(text.find('\n', files) + 1, "Old.txt\nExtras\\\n");
        return WriteDescription(old, text);
    }

    std::wstring oldFolder_;  // the previous version's folder and program group
    std::wstring oldGroup_;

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

TEST_F(RollbackTest, AnUpgradeIntoAnotherFolderRemovesThePreviousVersionThereAndKeepsItsData) {
    PackageCopy old(L"moved-old");
    ASSERT_TRUE(WriteOldVersion(old));
    ASSERT_EQ(Run(old.SetupPath(), L"-silent"), 0u);
    // Repaired once: its record then owns the folder and group that the repair found there.
    ASSERT_EQ(Run(old.SetupPath(), L"-silent"), 0u);
    ASSERT_TRUE(FileExists(Join(oldFolder_, L"Extras\\Extra.txt")));
    ASSERT_TRUE(FolderExists(oldGroup_));
    // A file of the user's in the old folder, which no record lists.
    ASSERT_TRUE(WriteBytes(Join(oldFolder_, L"My notes.txt"), "the user's notes"));

    // An upgrade that stops (a listed file cannot be copied) leaves the old version, its
    // shortcuts and the registry exactly as they were.
    PackageCopy failing(L"moved-failing");
    ASSERT_TRUE(failing.RemoveFile(L"Text - German.csv"));
    const auto oldFiles = Contents(oldFolder_);
    const auto oldGroup = Contents(oldGroup_);
    const auto desktop = Contents(desktop_);
    const std::string registry = CurrentUsersRegistry(sandbox_);
    EXPECT_EQ(Run(failing.SetupPath(), L"-silent"), 330u);
    EXPECT_TRUE(Contents(oldFolder_) == oldFiles);
    EXPECT_TRUE(Contents(oldGroup_) == oldGroup);
    EXPECT_TRUE(Contents(desktop_) == desktop);
    EXPECT_EQ(CurrentUsersRegistry(sandbox_), registry);
    EXPECT_FALSE(FolderExists(installFolder_));
    EXPECT_FALSE(FolderExists(programGroup_));

    // The upgrade that completes: of the old folder only the user's file is left; the old
    // program group is gone, the shortcuts and the uninstall entry name the new folder.
    PackageCopy copy(L"moved-new");
    EXPECT_EQ(Run(copy.SetupPath(), L"-silent"), 0u);
    EXPECT_EQ(TreeNames(oldFolder_), (std::vector<std::wstring>{L"My notes.txt"}));
    EXPECT_EQ(Bytes(Join(oldFolder_, L"My notes.txt")), "the user's notes");
    EXPECT_FALSE(FolderExists(oldGroup_));
    EXPECT_EQ(Bytes(Join(installFolder_, L"ExampleViewer.exe")),
              Bytes(copy.Path(L"ExampleViewer.exe")));
    EXPECT_EQ(Narrow(ReadShortcut(Join(desktop_, L"Example Viewer.lnk")).target),
              Narrow(Join(installFolder_, L"ExampleViewer.exe")));
    EXPECT_TRUE(FileExists(Join(programGroup_, L"Example Viewer.lnk")));
    std::wstring command;
    EXPECT_TRUE(ReadRegistryString(HKEY_CURRENT_USER, kUninstallKey, L"UninstallString", command));
    EXPECT_NE(command.find(installFolder_ + L"\\Setup.exe"), std::wstring::npos)
        << Narrow(command);
    EXPECT_FALSE(FolderExists(pendingFolder_));
    for (const std::wstring& name : TreeNames(desktop_))
        EXPECT_EQ(name.find(L".~setup-backup-"), std::wstring::npos) << Narrow(name);

    // The uninstall of the new version leaves the user's data alone.
    EXPECT_EQ(Run(Join(installFolder_, L"Setup.exe"), L"-uninstall -silent", kUninstallWaitMs), 0u);
    EXPECT_FALSE(FolderExists(installFolder_));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey));
    EXPECT_EQ(TreeNames(oldFolder_), (std::vector<std::wstring>{L"My notes.txt"}));
}

TEST_F(RollbackTest, AnUpgradeThatDiedRemovingThePreviousFolderIsFinishedAtTheNextStart) {
    PackageCopy old(L"moved-dead-old");
    ASSERT_TRUE(WriteOldVersion(old));
    ASSERT_EQ(Run(old.SetupPath(), L"-silent"), 0u);
    // As an upgrade into the new folder leaves it when it dies after its last change, partway
    // through removing the previous version: its record committed, one old file gone.
    ASSERT_TRUE(CreateFolderTree(installFolder_));
    ASSERT_TRUE(CreateFolderTree(pendingFolder_));
    ASSERT_TRUE(DeleteFileW(Join(oldFolder_, L"Old.txt").c_str()));
    ASSERT_TRUE(WriteBytes(Join(pendingFolder_, L"Example Viewer.record"),
                           "Varore's Setup install record 1\n"
                           "application\tExample Viewer\nversion\t1.0.3\n"
                           "folder\t" + Narrow(installFolder_) + "\n"
                           "previous folder\t" + Narrow(oldFolder_) + "\n"
                           "created folder\t" + Narrow(installFolder_) + "\n"
                           "commit\n"));

    // The next start finishes it: the previous version is gone, folder and group too.
    PackageCopy copy(L"moved-dead-new");
    EXPECT_EQ(Run(copy.SetupPath(), L"-silent"), 0u);
    EXPECT_FALSE(FolderExists(oldFolder_));
    EXPECT_FALSE(FolderExists(oldGroup_));
    EXPECT_TRUE(FileExists(Join(installFolder_, L"Setup.record")));
    EXPECT_FALSE(FolderExists(pendingFolder_));
}

// An installation made under the folder's short name, installed over under its long one:
// the old record's paths name the new install's own files, which therefore stay.
TEST_F(RollbackTest, AnInstallOverItsFolderSpelledAnotherWayKeepsItsFiles) {
    ASSERT_TRUE(CreateFolderTree(installFolder_));
    wchar_t shortPath[MAX_PATH] = {};
    const DWORD length = GetShortPathNameW(installFolder_.c_str(), shortPath, MAX_PATH);
    ASSERT_GT(length, 0u);
    ASSERT_LT(length, static_cast<DWORD>(MAX_PATH));
    const std::wstring shortFolder(shortPath, length);
    ASSERT_NE(Narrow(Lower(shortFolder)), Narrow(Lower(installFolder_))) << "no short name";

    PackageCopy copy(L"short-name");
    ASSERT_EQ(Run(copy.SetupPath(), L"-silent \"-folder=" + shortFolder + L"\""), 0u);
    EXPECT_EQ(Run(copy.SetupPath(), L"-silent"), 0u);
    for (const wchar_t* name : {L"Setup.exe", L"ExampleViewer.exe", L"Samples\\Sample 1.txt"})
        EXPECT_TRUE(Bytes(Join(installFolder_, name)) == Bytes(copy.Path(name))) << Narrow(name);
    EXPECT_TRUE(FileExists(Join(installFolder_, L"Setup.record")));
    EXPECT_TRUE(FileExists(Join(programGroup_, L"Example Viewer.lnk")));
    EXPECT_TRUE(FileExists(Join(desktop_, L"Example Viewer.lnk")));
}

// The uninstall key is anyone's to write: a folder that it names counts only when it holds
// the application's closed record, made in that folder.
TEST_F(RollbackTest, AnUninstallKeyNamingSomethingElseMakesTheInstallRemoveNothingThere) {
    const std::wstring other = Join(sandbox_, L"Other");    // another application's record
    const std::wstring crafted = Join(sandbox_, L"Crafted");  // reached through ".."
    const std::wstring relative = Join(sandbox_, L"Sub\\..\\Crafted");
    for (const std::wstring& folder : {other, crafted}) {
        ASSERT_TRUE(CreateFolderTree(folder));
        ASSERT_TRUE(WriteBytes(Join(folder, L"Setup.exe"), "another program"));
    }
    ASSERT_TRUE(CreateFolderTree(Join(sandbox_, L"Sub")));
    const auto record = [](const std::string& application, const std::wstring& folder) {
        return "Varore's Setup install record 1\napplication\t" + application +
               "\nversion\t1\nfolder\t" + Narrow(folder) + "\ninstalled file\t" +
               Narrow(Join(folder, L"Setup.exe")) + "\ninstalled folder\t" + Narrow(folder) +
               "\ncommit\ncomplete\n";
    };
    ASSERT_TRUE(WriteBytes(Join(other, L"Setup.record"), record("Another Application", other)));
    ASSERT_TRUE(WriteBytes(Join(crafted, L"Setup.record"), record("Example Viewer", relative)));
    ASSERT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, kUninstallKey, L"InstallLocation", other));
    ASSERT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, kUninstallKey, L"UninstallString",
                                    L"\"" + relative + L"\\Setup.exe\" -uninstall"));
    const auto otherBefore = Contents(other);
    const auto craftedBefore = Contents(crafted);

    PackageCopy copy(L"moved-hostile");
    EXPECT_EQ(Run(copy.SetupPath(), L"-silent"), 0u);
    EXPECT_TRUE(Contents(other) == otherBefore);
    EXPECT_TRUE(Contents(crafted) == craftedBefore);
    EXPECT_TRUE(FileExists(Join(installFolder_, L"Setup.record")));
}

}  // namespace
}  // namespace e2e
