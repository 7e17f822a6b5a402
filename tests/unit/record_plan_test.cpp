#include "record/record_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

#include "common/text.h"

namespace {

RecordEntry Entry(RecordKind kind, RecordChange change, const std::wstring& path,
                  const std::wstring& valueName = L"") {
    RecordEntry entry;
    entry.kind = kind;
    entry.change = change;
    entry.path = path;
    entry.valueName = valueName;
    if (change == RecordChange::Replaced && kind != RecordKind::Value)
        entry.backupPath = path + L".~rb";
    if (change == RecordChange::Replaced && kind == RecordKind::Value)
        entry.oldData = {1, {0x41, 0, 0, 0}};
    return entry;
}

using K = RecordKind;
using C = RecordChange;
const wchar_t kKey[] = L"HKEY_CURRENT_USER\\Uninstall\\App";

// "<action> <path>[ <value>]" per step, for comparing whole plans at a glance.
std::vector<std::string> Describe(const std::vector<UndoStep>& steps) {
    static const char* const names[] = {"delete",     "rmdir",        "move back",
                                        "delete key", "delete value", "restore value"};
    std::vector<std::string> out;
    for (const UndoStep& step : steps) {
        std::string line = names[static_cast<int>(step.action)];
        line += " " + WideToUtf8(step.entry.path);
        if (!step.entry.valueName.empty()) line += " " + WideToUtf8(step.entry.valueName);
        out.push_back(line);
    }
    return out;
}

// Version A as a first install made it: folder, files, group and shortcuts, data, registry.
InstallRecord VersionA() {
    InstallRecord record;
    record.application = L"App";
    record.version = L"3.1.4";
    record.installFolder = L"C:\\App";
    record.entries = {
        Entry(K::Key, C::Created, kKey),
        Entry(K::Value, C::Created, kKey, L"DisplayVersion"),
        Entry(K::Value, C::Replaced, L"HKEY_CURRENT_USER\\Shared", L"Mode"),
        Entry(K::Folder, C::Existed, L"C:\\Program Files"),
        Entry(K::Folder, C::Created, L"C:\\App"),
        Entry(K::File, C::Created, L"C:\\App\\app.exe"),
        Entry(K::File, C::Replaced, L"C:\\App\\readme.txt"),
        Entry(K::Folder, C::Created, L"C:\\App\\Old"),
        Entry(K::File, C::Created, L"C:\\App\\Old\\a.dat"),
        Entry(K::ProgramGroup, C::Created, L"C:\\Menu\\App V3"),
        Entry(K::Shortcut, C::Created, L"C:\\Menu\\App V3\\App.lnk"),
        Entry(K::DataFolder, C::Created, L"C:\\Docs\\App"),
        Entry(K::DataFile, C::Created, L"C:\\Docs\\App\\notes.txt"),
    };
    return record;
}

}  // namespace

TEST(RecordPlan, RollbackUndoesEveryChangeNewestFirst) {
    EXPECT_EQ(Describe(PlanRollback(VersionA())),
              (std::vector<std::string>{
                  "delete C:\\Docs\\App\\notes.txt",
                  "rmdir C:\\Docs\\App",
                  "delete C:\\Menu\\App V3\\App.lnk",
                  "rmdir C:\\Menu\\App V3",
                  "delete C:\\App\\Old\\a.dat",
                  "rmdir C:\\App\\Old",
                  "move back C:\\App\\readme.txt",
                  "delete C:\\App\\app.exe",
                  "rmdir C:\\App",
                  // C:\Program Files existed: left alone.
                  "restore value HKEY_CURRENT_USER\\Shared Mode",
                  "delete value HKEY_CURRENT_USER\\Uninstall\\App DisplayVersion",
                  "delete key HKEY_CURRENT_USER\\Uninstall\\App",
              }));
    EXPECT_EQ(PlanRollback(VersionA())[6].entry.backupPath, L"C:\\App\\readme.txt.~rb");
}

TEST(RecordPlan, AThingChangedTwiceIsUndoneToItsFirstState) {
    // The file was created, then overwritten by the same install (its first copy backed
    // up): moving the backup back and then deleting leaves nothing.
    InstallRecord record;
    record.entries = {Entry(K::File, C::Created, L"C:\\App\\a"),
                      Entry(K::File, C::Replaced, L"C:\\App\\a")};
    EXPECT_EQ(Describe(PlanRollback(record)),
              (std::vector<std::string>{"move back C:\\App\\a", "delete C:\\App\\a"}));
    EXPECT_TRUE(PlanRollback(InstallRecord{}).empty());
}

TEST(RecordPlan, RemovalKeepsDataAndWhatExisted) {
    InstallRecord closed = CloseRecord(VersionA(), nullptr);
    EXPECT_EQ(Describe(PlanRemoval(closed)),
              (std::vector<std::string>{
                  "delete C:\\Menu\\App V3\\App.lnk",
                  "rmdir C:\\Menu\\App V3",
                  "delete C:\\App\\Old\\a.dat",
                  "rmdir C:\\App\\Old",
                  "delete C:\\App\\readme.txt",
                  "delete C:\\App\\app.exe",
                  "rmdir C:\\App",
                  "delete value HKEY_CURRENT_USER\\Shared Mode",
                  "delete value HKEY_CURRENT_USER\\Uninstall\\App DisplayVersion",
                  "delete key HKEY_CURRENT_USER\\Uninstall\\App",
              }));
}

TEST(RecordPlan, TheClosedRecordListsEachThingOnceWithoutBackups) {
    InstallRecord journal = VersionA();
    journal.entries.push_back(Entry(K::File, C::Replaced, L"c:\\app\\APP.exe"));  // copied twice
    journal.entries.push_back(Entry(K::Folder, C::Created, L"C:\\Program Files"));
    const InstallRecord closed = CloseRecord(journal, nullptr);
    EXPECT_EQ(closed.state, RecordState::Complete);
    EXPECT_EQ(closed.version, L"3.1.4");
    ASSERT_EQ(closed.entries.size(), VersionA().entries.size());
    for (const RecordEntry& entry : closed.entries) {
        EXPECT_TRUE(entry.backupPath.empty());
        EXPECT_TRUE(entry.oldData.bytes.empty());
        // The folder that existed became the installation's own when a later line created it.
        EXPECT_EQ(entry.change, C::Installed) << WideToUtf8(entry.path);
    }
    EXPECT_EQ(closed.entries[5].path, L"C:\\App\\app.exe");  // first spelling kept
    EXPECT_EQ(BackupsToDrop(journal),
              (std::vector<std::wstring>{L"C:\\App\\readme.txt.~rb", L"c:\\app\\APP.exe.~rb"}));
}

TEST(RecordPlan, AnUpgradeRemovesWhatTheOldVersionHadAndTheNewOneLacks) {
    const InstallRecord oldClosed = CloseRecord(VersionA(), nullptr);
    // Version B: app.exe and readme.txt again (replaced), a new group, no Old folder, the
    // shared value no longer written; the data folder is used as it is.
    InstallRecord b;
    b.version = L"4.0.0";
    b.entries = {
        Entry(K::Key, C::Existed, kKey),
        Entry(K::Value, C::Replaced, kKey, L"DisplayVersion"),
        Entry(K::Folder, C::Existed, L"C:\\App"),
        Entry(K::File, C::Replaced, L"C:\\APP\\app.exe"),
        Entry(K::File, C::Replaced, L"C:\\App\\readme.txt"),
        Entry(K::File, C::Created, L"C:\\App\\new.dll"),
        Entry(K::ProgramGroup, C::Created, L"C:\\Menu\\App V4"),
        Entry(K::Shortcut, C::Created, L"C:\\Menu\\App V4\\App.lnk"),
        Entry(K::DataFolder, C::Existed, L"C:\\Docs\\App"),
    };
    EXPECT_EQ(Describe(PlanUpgradeLeftovers(oldClosed, b)),
              (std::vector<std::string>{
                  "delete C:\\Menu\\App V3\\App.lnk", "rmdir C:\\Menu\\App V3",
                  "delete C:\\App\\Old\\a.dat", "rmdir C:\\App\\Old",
                  "delete value HKEY_CURRENT_USER\\Shared Mode",
                  // The data file B does not list stays with the user.
              }));
    // The new closed record owns what the old one did and B used: the uninstall after the
    // upgrade removes the folder and the key too.
    const InstallRecord closed = CloseRecord(b, &oldClosed);
    for (const RecordEntry& entry : closed.entries) {
        EXPECT_EQ(entry.change, C::Installed) << WideToUtf8(entry.path);
    }
    const std::vector<std::string> removal = Describe(PlanRemoval(closed));
    EXPECT_EQ(removal.back(), "delete key HKEY_CURRENT_USER\\Uninstall\\App");
    EXPECT_NE(std::find(removal.begin(), removal.end(), "rmdir C:\\App"), removal.end());
}

TEST(RecordPlan, TheSystemsComparisonDecidesWhatIsTheSame) {
    InstallRecord oldRecord;
    oldRecord.entries = {Entry(K::File, C::Installed, L"C:\\\u00C4\\a")};
    InstallRecord newRecord;
    newRecord.entries = {Entry(K::File, C::Created, L"C:\\\u00E4\\a")};
    EXPECT_EQ(PlanUpgradeLeftovers(oldRecord, newRecord).size(), 1u);
    // A comparison that knows this letter's two cases, as the system's does.
    const NameEquality foldsUmlaut = [](const std::wstring& a, const std::wstring& b) {
        std::wstring x = a, y = b;
        for (std::wstring* text : {&x, &y})
            for (wchar_t& c : *text)
                if (c == L'\u00E4') c = L'\u00C4';
        return SameNameAscii(x, y);
    };
    EXPECT_TRUE(PlanUpgradeLeftovers(oldRecord, newRecord, foldsUmlaut).empty());
}

TEST(RecordPlan, ThousandsOfLinesFindTheirThingInAnySpelling) {
    // An application's shape: 20 folders of 100 files, each copied twice by the install
    // (the second time in other letters), and a value and a key of the same path.
    InstallRecord journal;
    for (int pass = 0; pass < 2; ++pass) {
        for (int folder = 0; folder < 20; ++folder) {
            for (int file = 0; file < 100; ++file) {
                const std::wstring path = L"C:\\App\\lib" + std::to_wstring(folder) +
                                          L"\\file" + std::to_wstring(file) + L".dat";
                std::wstring spelled = path;
                if (pass == 1)
                    for (wchar_t& c : spelled) c = static_cast<wchar_t>(towupper(c));
                journal.entries.push_back(Entry(K::File, pass ? C::Replaced : C::Created, spelled));
            }
        }
    }
    journal.entries.push_back(Entry(K::Key, C::Created, kKey));
    journal.entries.push_back(Entry(K::Value, C::Created, kKey, L"lib1"));
    journal.entries.push_back(Entry(K::Value, C::Created, kKey, L"LIB1"));
    const InstallRecord closed = CloseRecord(journal, nullptr);
    ASSERT_EQ(closed.entries.size(), 2002u);
    EXPECT_EQ(closed.entries[1999].path, L"C:\\App\\lib19\\file99.dat");  // first spelling

    // The next version drops one file and the value.
    InstallRecord next = journal;
    next.entries.erase(next.entries.begin() + 2100);  // lib1\file0.dat, upper case
    next.entries.erase(next.entries.begin() + 100);   // the same in lower case
    next.entries.resize(next.entries.size() - 2);     // the value, twice
    EXPECT_EQ(Describe(PlanUpgradeLeftovers(closed, next)),
              (std::vector<std::string>{"delete value " + WideToUtf8(kKey) + " lib1",
                                        "delete C:\\App\\lib1\\file0.dat"}));
}

TEST(RecordPlan, LinesWrittenAheadOfChangesNeverMadeAreUndoneWithoutRemovingWhatWasThere) {
    // A record read back after a death: the lines of a whole install were written ahead,
    // and the install died after its first change. Each line is undone as if its change
    // had been made; a replaced thing is only put back (never removed first), so that a
    // file whose backup was never made stays, and an old value is written over itself.
    InstallRecord record;
    record.entries = {
        Entry(K::Folder, C::Created, L"C:\\App"),          // made
        Entry(K::File, C::Replaced, L"C:\\App\\readme.txt"),  // not made from here on
        Entry(K::File, C::Created, L"C:\\App\\app.exe"),
        Entry(K::Key, C::Created, kKey),
        Entry(K::Value, C::Replaced, kKey, L"Mode"),
    };
    EXPECT_EQ(Describe(PlanRollback(record)), (std::vector<std::string>{
                                                  "restore value " + WideToUtf8(kKey) + " Mode",
                                                  "delete key " + WideToUtf8(kKey),
                                                  "delete C:\\App\\app.exe",
                                                  "move back C:\\App\\readme.txt",
                                                  "rmdir C:\\App",
                                              }));
    for (const UndoStep& step : PlanRollback(record)) {
        if (step.entry.change == C::Replaced) {
            EXPECT_TRUE(step.action == UndoAction::MoveBack ||
                        step.action == UndoAction::RestoreValue);
        }
    }
}
