#include "record/written_ahead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using K = RecordKind;
using C = RecordChange;

RecordEntry Line(K kind, C change, const std::wstring& path, const std::wstring& valueName = L"",
                 RegistryData oldData = {}) {
    RecordEntry entry;
    entry.kind = kind;
    entry.change = change;
    entry.path = path;
    entry.valueName = valueName;
    entry.oldData = oldData;
    return entry;
}

const wchar_t kKey[] = L"HKEY_CURRENT_USER\\Uninstall\\App";
const RegistryData kOld = {1, {0x41, 0, 0, 0}};

// An install's lines written ahead: its folder, a new file, a file it replaces, its
// uninstall key and two values (one new, one over an old one).
struct Ahead {
    std::vector<RecordEntry> entries;
    WrittenAhead ahead;
    Ahead() {
        entries = {Line(K::Folder, C::Created, L"C:\\App"),
                   Line(K::File, C::Created, L"C:\\App\\app.exe"),
                   Line(K::File, C::Replaced, L"C:\\App\\readme.txt"),
                   Line(K::Key, C::Created, kKey),
                   Line(K::Value, C::Created, kKey, L"DisplayName"),
                   Line(K::Value, C::Replaced, kKey, L"DisplayVersion", kOld)};
        entries[2].backupPath = L"C:\\App\\readme.txt.~setup-backup-3";
        for (std::size_t i = 0; i < entries.size(); ++i) ahead.Add(i);
    }
};

}  // namespace

TEST(WrittenAhead, EachChangeUsesItsOwnLineOnce) {
    Ahead a;
    for (std::size_t i = 0; i < a.entries.size(); ++i) {
        RecordEntry now = a.entries[i];
        now.backupPath.clear();  // the change's own line would number its backup anew
        EXPECT_EQ(a.ahead.Take(a.entries, now), i);
    }
    // Used once: the same change again needs a line of its own.
    EXPECT_EQ(a.ahead.Take(a.entries, a.entries[1]), WrittenAhead::kNone);
    InstallRecord record;
    record.entries = a.entries;
    EXPECT_EQ(a.ahead.Made(record).entries, a.entries);
}

TEST(WrittenAhead, ALineThatNoLongerSaysWhatIsThereIsNotUsed) {
    struct Case {
        const char* what;
        RecordEntry now;
        std::size_t line;  // the line used, or kNone
    };
    const RegistryData changed = {1, {0x42, 0, 0, 0}};
    const std::vector<Case> cases = {
        {"the new file appeared since", Line(K::File, C::Replaced, L"C:\\App\\app.exe"),
         WrittenAhead::kNone},
        {"the replaced file went away", Line(K::File, C::Created, L"C:\\App\\readme.txt"),
         WrittenAhead::kNone},
        {"a shortcut is not the file", Line(K::Shortcut, C::Created, L"C:\\App\\app.exe"),
         WrittenAhead::kNone},
        {"the old value changed since",
         Line(K::Value, C::Replaced, kKey, L"DisplayVersion", changed), WrittenAhead::kNone},
        {"the old value went away", Line(K::Value, C::Created, kKey, L"DisplayVersion"),
         WrittenAhead::kNone},
        {"another value of the key", Line(K::Value, C::Created, kKey, L"Publisher"),
         WrittenAhead::kNone},
        {"the same file in other letters", Line(K::File, C::Created, L"c:\\app\\APP.EXE"), 1},
        {"the old value as it was", Line(K::Value, C::Replaced, kKey, L"DisplayVersion", kOld),
         5},
    };
    for (const Case& c : cases) {
        Ahead a;
        EXPECT_EQ(a.ahead.Take(a.entries, c.now), c.line) << c.what;
    }
}

TEST(WrittenAhead, ChangesOutOfOrderFindTheirLinesAndTheUnusedAreLeftOut) {
    Ahead a;
    // The registry first, then the folder; the files' changes are never made.
    EXPECT_EQ(a.ahead.Take(a.entries, a.entries[4]), 4u);
    EXPECT_EQ(a.ahead.Take(a.entries, a.entries[0]), 0u);
    EXPECT_TRUE(a.ahead.Waits(a.entries, a.entries[3]));
    EXPECT_EQ(a.ahead.Take(a.entries, a.entries[3]), 3u);
    EXPECT_FALSE(a.ahead.Waits(a.entries, a.entries[3]));

    // A line of its own after the lines written ahead stays, as do lines not written ahead.
    InstallRecord record;
    record.entries = a.entries;
    record.entries.push_back(Line(K::File, C::Replaced, L"C:\\App\\app.exe"));
    const std::vector<RecordEntry> made = a.ahead.Made(record).entries;
    ASSERT_EQ(made.size(), 4u);
    EXPECT_EQ(made[0], a.entries[0]);
    EXPECT_EQ(made[1], a.entries[3]);
    EXPECT_EQ(made[2], a.entries[4]);
    EXPECT_EQ(made[3], record.entries.back());
}
