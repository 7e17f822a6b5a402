// The install record on a real disk and registry: the journal as a killed install leaves
// it, and a rollback that puts files, folders, keys and values back exactly, also when it
// runs a second time after being interrupted, and also for lines written ahead of changes
// that were never made.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "record/install_recorder.h"
#include "record/record_file.h"
#include "record/record_undo.h"
#include "test_support/files.h"
#include "test_support/registry.h"

// After the record's headers: shlobj.h declares a Folder of its own.
#include <shlobj.h>

namespace {

using test_support::FileExists;
using test_support::FolderExists;
using test_support::Join;

const wchar_t kKeyPath[] = L"Software\\Varore's Setup record test";
const std::wstring kKey = std::wstring(L"HKEY_CURRENT_USER\\") + kKeyPath;

std::string ReadText(const std::wstring& path) {
    std::string text;
    if (!test_support::ReadBytes(path, text)) return "<missing>";
    return text;
}

RecordEntry Line(RecordKind kind, RecordChange change, const std::wstring& path,
                 const std::wstring& valueName = L"") {
    RecordEntry entry;
    entry.kind = kind;
    entry.change = change;
    entry.path = path;
    entry.valueName = valueName;
    return entry;
}

// Where the recorder keeps the pending record of an install of that title.
std::wstring PendingRecordPath(const std::wstring& title) {
    wchar_t localData[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT,
                                localData))) {
        return {};
    }
    return Join(Join(localData, L"Varore's Setup"), title + L".record");
}

void SetValue(const std::wstring& subKey, const std::wstring& name, DWORD type,
              const std::vector<uint8_t>& bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, subKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, name.c_str(), 0, type, bytes.data(), static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
}

class InstallRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = Join(test_support::TempFolder(), L"install-record-test");
        test_support::RemoveFolderTree(root_);
        test_support::DeleteRegistryTree(HKEY_CURRENT_USER, kKeyPath);
        ASSERT_TRUE(test_support::CreateFolderTree(root_));
    }
    void TearDown() override {
        test_support::RemoveFolderTree(root_);
        test_support::DeleteRegistryTree(HKEY_CURRENT_USER, kKeyPath);
    }
    std::wstring root_;
};

TEST_F(InstallRecordTest, TheJournalIsOnDiskLineByLineAndReadsBack) {
    const std::wstring path = Join(root_, L"Setup.record");
    InstallRecord header;
    header.application = L"Example Viewer";
    header.version = L"1.0.3";
    header.installFolder = root_;
    {
        RecordJournal journal;
        ASSERT_TRUE(journal.Begin(path, header));
        ASSERT_TRUE(journal.Append(Line(RecordKind::Folder, RecordChange::Created, root_)));
        // Another install cannot start a journal of the same name.
        RecordJournal second;
        EXPECT_FALSE(second.Begin(path, header));
        // Each line is in the file as soon as Append returns, while the journal is open.
        InstallRecord read;
        ASSERT_TRUE(ReadRecordFile(path, read));
        EXPECT_EQ(read.entries.size(), 1u);
        EXPECT_EQ(read.state, RecordState::Pending);
        ASSERT_TRUE(journal.AppendState(RecordState::Committing));
    }
    InstallRecord read;
    ASSERT_TRUE(ReadRecordFile(path, read));
    EXPECT_EQ(read.application, L"Example Viewer");
    EXPECT_EQ(read.state, RecordState::Committing);

    // Replaced whole: the closed record.
    read.state = RecordState::Complete;
    ASSERT_TRUE(ReplaceRecordFile(path, read));
    InstallRecord closed;
    ASSERT_TRUE(ReadRecordFile(path, closed));
    EXPECT_EQ(closed.state, RecordState::Complete);
    EXPECT_FALSE(FileExists(path + L".new"));
    EXPECT_FALSE(ReadRecordFile(Join(root_, L"none.record"), closed));
}

TEST_F(InstallRecordTest, RollbackPutsFilesAndRegistryBackExactly) {
    // Before: a file of the user's, a value of the user's with odd bytes, a shared key.
    const std::wstring folder = Join(root_, L"App");
    const std::wstring own = Join(root_, L"user.txt");
    ASSERT_TRUE(test_support::WriteBytes(own, "the user's bytes"));
    const std::vector<uint8_t> oddBytes = {0x41, 0, 0x42};  // a REG_SZ without its null
    SetValue(kKeyPath, L"Shared", REG_SZ, oddBytes);
    SetValue(kKeyPath, L"Number", REG_DWORD, {7, 0, 0, 0});

    // The install, each change after its line, as the procedures do it.
    InstallRecord record;
    auto change = [&](RecordEntry entry) { record.entries.push_back(entry); };
    change(Line(RecordKind::Folder, RecordChange::Created, folder));
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    change(Line(RecordKind::File, RecordChange::Created, Join(folder, L"app.exe")));
    ASSERT_TRUE(test_support::WriteBytes(Join(folder, L"app.exe"), "new program"));
    RecordEntry replaced = Line(RecordKind::File, RecordChange::Replaced, own);
    replaced.backupPath = BackupPathFor(own, 3);
    change(replaced);
    ASSERT_TRUE(MoveAside(own, replaced.backupPath));
    ASSERT_TRUE(test_support::WriteBytes(own, "the install's bytes"));
    for (const wchar_t* name : {L"Shared", L"Number"}) {
        RecordEntry value = Line(RecordKind::Value, RecordChange::Replaced, kKey, name);
        ASSERT_TRUE(ReadRegistryData(kKey, name, value.oldData));
        change(value);
    }
    SetValue(kKeyPath, L"Shared", REG_SZ, {0x43, 0, 0, 0});
    SetValue(kKeyPath, L"Number", REG_DWORD, {9, 0, 0, 0});
    const std::wstring newKey = kKey + L"\\Uninstall";
    change(Line(RecordKind::Key, RecordChange::Created, newKey));
    change(Line(RecordKind::Value, RecordChange::Created, newKey, L"DisplayName"));
    SetValue(std::wstring(kKeyPath) + L"\\Uninstall", L"DisplayName", REG_SZ, {0x45, 0, 0, 0});

    // Interrupted half-way, then run again whole: the end state is the one before.
    const std::vector<UndoStep> steps = PlanRollback(record);
    for (std::size_t i = 0; i < steps.size() / 2; ++i) CarryOut(steps[i]);
    EXPECT_EQ(CarryOutAll(steps), 0u);

    EXPECT_FALSE(FolderExists(folder));
    EXPECT_EQ(ReadText(own), "the user's bytes");
    EXPECT_FALSE(FileExists(replaced.backupPath));
    RegistryData data;
    ASSERT_TRUE(ReadRegistryData(kKey, L"Shared", data));
    EXPECT_EQ(data.type, static_cast<uint32_t>(REG_SZ));
    EXPECT_EQ(data.bytes, oddBytes);
    ASSERT_TRUE(ReadRegistryData(kKey, L"Number", data));
    EXPECT_EQ(data.bytes, (std::vector<uint8_t>{7, 0, 0, 0}));
    EXPECT_FALSE(test_support::RegistryKeyExists(HKEY_CURRENT_USER,
                                                 std::wstring(kKeyPath) + L"\\Uninstall"));
}

TEST_F(InstallRecordTest, ARolledBackFileGetsItsOldBytesBackWhateverItsSizeAndState) {
    // A large file of the install's is deleted before its backup takes the name back; a
    // small one is renamed over. Either way the old bytes come back, also when the rollback
    // died between the two steps or the install's file is read-only.
    struct Case {
        const char* what;
        std::size_t bytes;
        bool installsFileThere;
        bool installsFileReadOnly;
    };
    const Case cases[] = {
        {"small file", 16, true, false},
        {"large file", 3u << 20, true, false},
        {"large read-only file", 3u << 20, true, true},
        {"large file, install's copy already deleted", 3u << 20, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring own = Join(root_, L"program.bin");
        const std::string oldBytes(c.bytes, 'o');
        ASSERT_TRUE(test_support::WriteBytes(own, oldBytes));
        RecordEntry replaced = Line(RecordKind::File, RecordChange::Replaced, own);
        replaced.backupPath = BackupPathFor(own, 1);
        ASSERT_TRUE(MoveAside(own, replaced.backupPath));
        if (c.installsFileThere) {
            ASSERT_TRUE(test_support::WriteBytes(own, std::string(c.bytes + 1, 'n')));
            if (c.installsFileReadOnly) {
                ASSERT_TRUE(SetFileAttributesW(own.c_str(), FILE_ATTRIBUTE_READONLY));
            }
        }
        InstallRecord record;
        record.entries.push_back(replaced);
        EXPECT_EQ(CarryOutAll(PlanRollback(record)), 0u);
        EXPECT_TRUE(ReadText(own) == oldBytes);
        EXPECT_FALSE(FileExists(replaced.backupPath));
        // Run again (a rollback that died after it): nothing left to do, nothing lost.
        EXPECT_EQ(CarryOutAll(PlanRollback(record)), 0u);
        EXPECT_TRUE(ReadText(own) == oldBytes);
        SetFileAttributesW(own.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(own.c_str());
    }
}

TEST_F(InstallRecordTest, WhatIsNotTheRecordsOwnStays) {
    // A folder the install created, into which someone else put a file; a key it created
    // that got a value of someone else's: both stay, and the steps say so.
    const std::wstring folder = Join(root_, L"App");
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(test_support::WriteBytes(Join(folder, L"other.txt"), "x"));
    SetValue(kKeyPath, L"Other", REG_SZ, {0x41, 0, 0, 0});
    InstallRecord record;
    record.entries = {Line(RecordKind::Key, RecordChange::Created, kKey),
                      Line(RecordKind::Folder, RecordChange::Created, folder),
                      Line(RecordKind::File, RecordChange::Created, Join(folder, L"gone.exe"))};
    EXPECT_EQ(CarryOutAll(PlanRollback(record)), 2u);  // the folder and the key
    EXPECT_TRUE(FileExists(Join(folder, L"other.txt")));
    EXPECT_TRUE(test_support::RegistryKeyExists(HKEY_CURRENT_USER, kKeyPath));
}

TEST_F(InstallRecordTest, LinesOfChangesNeverMadeLeaveEverythingAsItWas) {
    // A record read back after a death: its lines were written ahead, and none of their
    // changes was made. Undoing them all changes nothing, and each step counts as done.
    const std::wstring folder = Join(root_, L"App");
    const std::wstring own = Join(root_, L"user.txt");
    ASSERT_TRUE(test_support::WriteBytes(own, "the user's bytes"));
    SetValue(kKeyPath, L"Shared", REG_SZ, {0x41, 0, 0, 0});
    RecordEntry replaced = Line(RecordKind::File, RecordChange::Replaced, own);
    replaced.backupPath = BackupPathFor(own, 3);  // never moved aside
    RecordEntry shared = Line(RecordKind::Value, RecordChange::Replaced, kKey, L"Shared");
    ASSERT_TRUE(ReadRegistryData(kKey, L"Shared", shared.oldData));
    const std::wstring newKey = kKey + L"\\Uninstall";
    InstallRecord record;
    record.entries = {Line(RecordKind::Folder, RecordChange::Created, folder),
                      Line(RecordKind::File, RecordChange::Created, Join(folder, L"app.exe")),
                      replaced,
                      shared,
                      Line(RecordKind::Key, RecordChange::Created, newKey),
                      Line(RecordKind::Value, RecordChange::Created, newKey, L"DisplayName")};
    EXPECT_EQ(CarryOutAll(PlanRollback(record)), 0u);

    EXPECT_FALSE(FolderExists(folder));
    EXPECT_EQ(ReadText(own), "the user's bytes");
    EXPECT_FALSE(FileExists(replaced.backupPath));
    RegistryData data;
    ASSERT_TRUE(ReadRegistryData(kKey, L"Shared", data));
    EXPECT_EQ(data, shared.oldData);
    EXPECT_FALSE(test_support::RegistryKeyExists(HKEY_CURRENT_USER,
                                                 std::wstring(kKeyPath) + L"\\Uninstall"));
}

TEST_F(InstallRecordTest, TheRecorderWritesLinesAheadAndUndoesOnlyTheChangesItMade) {
    const wchar_t title[] = L"Varore's Setup record test";
    const std::wstring pending = PendingRecordPath(title);
    ASSERT_FALSE(pending.empty());
    DeleteFileW(pending.c_str());
    const std::wstring folder = Join(root_, L"App");
    const std::wstring own = Join(root_, L"user.txt");
    const std::wstring appeared = Join(root_, L"appeared.txt");
    ASSERT_TRUE(test_support::WriteBytes(own, "the user's bytes"));

    InstallRecorder recorder;
    ASSERT_TRUE(recorder.Begin(title, L"1.0", folder, L""));
    recorder.PlanFolderPath(folder, RecordKind::Folder);
    recorder.PlanFile(Join(folder, L"app.exe"), RecordKind::File);
    recorder.PlanFile(own, RecordKind::File);
    recorder.PlanFile(appeared, RecordKind::File);
    recorder.PlanValue(kKey, L"DisplayName");
    InstallRecord read;
    ASSERT_TRUE(ReadRecordFile(pending, read));
    // The folder, the two files, the key and its value; the user's file will be moved
    // aside to the backup numbered by its line.
    ASSERT_EQ(read.entries.size(), 6u);
    EXPECT_EQ(read.entries[2].backupPath, BackupPathFor(own, 3));
    EXPECT_EQ(read.entries[3].change, RecordChange::Created);

    // The changes, each after asking for its line.
    ASSERT_TRUE(recorder.BeforeFolderPath(folder, RecordKind::Folder));
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(recorder.BeforeFile(own, RecordKind::File));
    EXPECT_FALSE(FileExists(own));
    EXPECT_EQ(ReadText(BackupPathFor(own, 3)), "the user's bytes");
    ASSERT_TRUE(test_support::WriteBytes(own, "the install's bytes"));
    // Someone else's file where the line said nothing was: the change gets a line of its
    // own, which moves that file aside.
    ASSERT_TRUE(test_support::WriteBytes(appeared, "someone else's"));
    ASSERT_TRUE(recorder.BeforeFile(appeared, RecordKind::File));
    EXPECT_EQ(ReadText(BackupPathFor(appeared, 7)), "someone else's");
    ASSERT_TRUE(test_support::WriteBytes(appeared, "the install's bytes"));
    ASSERT_TRUE(ReadRecordFile(pending, read));
    EXPECT_EQ(read.entries.size(), 7u);

    // The install stops before app.exe and the registry: what it changed is undone, and
    // the lines of what it never made do not remove what appeared since.
    recorder.Rollback();
    EXPECT_FALSE(FileExists(pending));
    EXPECT_FALSE(FolderExists(folder));
    EXPECT_EQ(ReadText(own), "the user's bytes");
    EXPECT_EQ(ReadText(appeared), "someone else's");
    EXPECT_FALSE(FileExists(BackupPathFor(own, 3)));
    EXPECT_FALSE(FileExists(BackupPathFor(appeared, 7)));
    EXPECT_FALSE(test_support::RegistryKeyExists(HKEY_CURRENT_USER, kKeyPath));
}

TEST_F(InstallRecordTest, TheRecorderListsEachMissingKeyLevelOnceShallowestFirst) {
    // Values under a key three levels below one that is there, then one under a sibling:
    // each missing level gets one line before the first value that needs it, and the
    // rollback takes them all away again.
    const wchar_t title[] = L"Varore's Setup record test";
    const std::wstring keyB = kKey + L"\\A\\B";
    const std::wstring keyC = kKey + L"\\A\\C";
    InstallRecorder recorder;
    ASSERT_TRUE(recorder.Begin(title, L"1.0", Join(root_, L"App"), L""));
    recorder.PlanValue(keyB, L"One");
    recorder.PlanValue(keyB, L"Two");
    recorder.PlanValue(keyC, L"Three");

    struct Expected {
        RecordKind kind;
        std::wstring path;
        std::wstring valueName;
    };
    const std::vector<Expected> expected = {
        {RecordKind::Key, kKey, L""},           {RecordKind::Key, kKey + L"\\A", L""},
        {RecordKind::Key, keyB, L""},           {RecordKind::Value, keyB, L"One"},
        {RecordKind::Value, keyB, L"Two"},      {RecordKind::Key, keyC, L""},
        {RecordKind::Value, keyC, L"Three"},
    };
    const std::wstring pending = PendingRecordPath(title);
    InstallRecord read;
    ASSERT_TRUE(ReadRecordFile(pending, read));
    ASSERT_EQ(read.entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.entries[i].kind, expected[i].kind);
        EXPECT_EQ(read.entries[i].change, RecordChange::Created);
        EXPECT_EQ(read.entries[i].path, expected[i].path);
        EXPECT_EQ(read.entries[i].valueName, expected[i].valueName);
    }

    // The changes as the install makes them: each value after its line.
    const std::wstring subKey = std::wstring(kKeyPath) + L"\\A\\";
    ASSERT_TRUE(recorder.BeforeValue(keyB, L"One"));
    SetValue(subKey + L"B", L"One", REG_DWORD, {1, 0, 0, 0});
    ASSERT_TRUE(recorder.BeforeValue(keyB, L"Two"));
    SetValue(subKey + L"B", L"Two", REG_DWORD, {2, 0, 0, 0});
    ASSERT_TRUE(recorder.BeforeValue(keyC, L"Three"));
    SetValue(subKey + L"C", L"Three", REG_DWORD, {3, 0, 0, 0});
    ASSERT_TRUE(ReadRecordFile(pending, read));
    EXPECT_EQ(read.entries.size(), expected.size());  // every change found its line ahead

    recorder.Rollback();
    EXPECT_FALSE(test_support::RegistryKeyExists(HKEY_CURRENT_USER, kKeyPath));
}

TEST_F(InstallRecordTest, TheSystemComparesNamesInEveryLettersCase) {
    EXPECT_TRUE(SameNameOnSystem(L"C:\\\u00C4pfel", L"c:\\\u00E4PFEL"));
    EXPECT_FALSE(SameNameOnSystem(L"C:\\A", L"C:\\B"));
}

}  // namespace
