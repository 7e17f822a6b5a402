/*
 * Tests the install record, a text log with one line per action that FormatRecord writes and
 * ParseRecord reads back. The helpers build RecordEntry values for paths, registry values with
 * their old type and bytes, and replaced files with backups, and ExampleRecord serves as a typical
 * install to compare against. The tests check the exact text, that header, entry and state lines
 * written piece by piece parse like the whole, round trips of awkward characters and raw registry
 * bytes, that a cut final line is dropped, that bad input is refused with its line number and
 * leaves the output untouched, and case-insensitive target matching.
 */
#include "record/install_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

RecordEntry Entry(RecordKind kind, RecordChange change, const std::wstring& path) {
    RecordEntry entry;
    entry.kind = kind;
    entry.change = change;
    entry.path = path;
    return entry;
}

// For a value the path field holds the registry key, and oldData the type and bytes that were
// replaced; the defaults of type 0 and no bytes suit created values.
RecordEntry Value(RecordChange change, const std::wstring& key, const std::wstring& name,
                  uint32_t type = 0, std::vector<uint8_t> bytes = {}) {
    RecordEntry entry = Entry(RecordKind::Value, change, key);
    entry.valueName = name;
    entry.oldData.type = type;
    entry.oldData.bytes = std::move(bytes);
    return entry;
}

// The backup path becomes the extra field of a "replaced file" line, which the parser refuses
// without it.
RecordEntry ReplacedFile(const std::wstring& path, const std::wstring& backup) {
    RecordEntry entry = Entry(RecordKind::File, RecordChange::Replaced, path);
    entry.backupPath = backup;
    return entry;
}

// Builds REG_SZ-style data: each character as two little-endian bytes, then a two-byte terminating
// null, so "1.0.2" gives 12 bytes. Only the low 16 bits of each wchar_t are kept.
std::vector<uint8_t> Utf16Bytes(const std::wstring& text) {
    std::vector<uint8_t> bytes;
    for (wchar_t c : text) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>((c >> 8) & 0xFF));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

// Covers every kind of entry with created, replaced and existed changes; types 1 and 4 are written
// as REG_SZ and REG_DWORD, and the entry order is the line order of the formatted text.
InstallRecord ExampleRecord() {
    InstallRecord record;
    record.application = L"Example Viewer";
    record.version = L"1.0.3";
    record.installFolder = L"C:\\Program Files\\Example Viewer";
    const std::wstring key =
        L"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Example "
        L"Viewer";
    record.entries = {
        Entry(RecordKind::Key, RecordChange::Created, key),
        Value(RecordChange::Created, key, L"DisplayName"),
        Value(RecordChange::Replaced, key, L"DisplayVersion", 1, Utf16Bytes(L"1.0.2")),
        Value(RecordChange::Replaced, key, L"NoModify", 4, {1, 0, 0, 0}),
        Entry(RecordKind::Folder, RecordChange::Created, record.installFolder),
        ReplacedFile(L"C:\\Program Files\\Example Viewer\\Setup.exe",
                     L"C:\\Program Files\\Example Viewer\\Setup.exe.~rb1"),
        Entry(RecordKind::ProgramGroup, RecordChange::Existed,
              L"C:\\users\\root\\Start Menu\\Programs\\Example Viewer V1.0.3"),
        Entry(RecordKind::Shortcut, RecordChange::Created,
              L"C:\\users\\root\\Desktop\\Example Viewer.lnk"),
        Entry(RecordKind::DataFolder, RecordChange::Created,
              L"C:\\users\\root\\Documents\\Example Viewer"),
        Entry(RecordKind::DataFile, RecordChange::Created,
              L"C:\\users\\root\\Documents\\Example Viewer\\Example Notes.txt"),
    };
    return record;
}

// Expects success and reports the failing line with the text; on failure the default record comes
// back, so later comparisons fail too.
InstallRecord Parse(const std::string& text) {
    InstallRecord record;
    std::size_t errorLine = 0;
    EXPECT_TRUE(ParseRecord(text, record, errorLine)) << "line " << errorLine << " of\n" << text;
    return record;
}

void ExpectSameRecord(const InstallRecord& a, const InstallRecord& b) {
    EXPECT_EQ(a.application, b.application);
    EXPECT_EQ(a.version, b.version);
    EXPECT_EQ(a.installFolder, b.installFolder);
    EXPECT_EQ(a.previousFolder, b.previousFolder);
    EXPECT_EQ(a.state, b.state);
    ASSERT_EQ(a.entries.size(), b.entries.size());
    for (std::size_t i = 0; i < a.entries.size(); ++i)
        EXPECT_TRUE(a.entries[i] == b.entries[i]) << i;
}

const char kHeader[] =
    "Varore's Setup install record 1\napplication\tApp\nversion\t1\nfolder\tC:\\App\n";

}  // namespace

// Each line starts with change and kind, then tab-separated fields. A replaced value adds its type
// name and old data: the REG_SZ bytes of "1.0.2" are written as that text without the null, and
// the DWORD bytes 1,0,0,0 read little-endian as 1.
TEST(InstallRecord, ThePersonReadsOneActionPerLine) {
    const std::string text = FormatRecord(ExampleRecord());
    EXPECT_EQ(
        text,
        "Varore's Setup install record 1\n"
        "application\tExample Viewer\n"
        "version\t1.0.3\n"
        "folder\tC:\\Program Files\\Example Viewer\n"
        "created key\tHKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\"
        "Uninstall\\Example Viewer\n"
        "created value\tHKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\"
        "Uninstall\\Example Viewer\tDisplayName\n"
        "replaced value\tHKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\"
        "Uninstall\\Example Viewer\tDisplayVersion\tREG_SZ\t1.0.2\n"
        "replaced value\tHKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\"
        "Uninstall\\Example Viewer\tNoModify\tREG_DWORD\t1\n"
        "created folder\tC:\\Program Files\\Example Viewer\n"
        "replaced file\tC:\\Program Files\\Example Viewer\\Setup.exe\t"
        "C:\\Program Files\\Example Viewer\\Setup.exe.~rb1\n"
        "existed program group\tC:\\users\\root\\Start Menu\\Programs\\Example Viewer V1.0.3\n"
        "created shortcut\tC:\\users\\root\\Desktop\\Example Viewer.lnk\n"
        "created data folder\tC:\\users\\root\\Documents\\Example Viewer\n"
        "created data file\tC:\\users\\root\\Documents\\Example Viewer\\Example Notes.txt\n");
    ExpectSameRecord(Parse(text), ExampleRecord());
}

// Without a state line the record is Pending; "commit" makes it Committing and "complete" after
// that makes it Complete, and each state survives a round trip.
TEST(InstallRecord, StatesFollowTheActions) {
    InstallRecord record = ExampleRecord();
    for (RecordState state :
         {RecordState::Pending, RecordState::Committing, RecordState::Complete}) {
        record.state = state;
        ExpectSameRecord(Parse(FormatRecord(record)), record);
    }
    // Written line by line as the install goes: header, actions, then the state lines.
    std::string appended = FormatRecordHeader(record);
    for (const RecordEntry& entry : record.entries) appended += FormatRecordEntry(entry);
    EXPECT_EQ(Parse(appended).state, RecordState::Pending);
    appended += FormatRecordState(RecordState::Committing);
    EXPECT_EQ(Parse(appended).state, RecordState::Committing);
    appended += FormatRecordState(RecordState::Complete);
    ExpectSameRecord(Parse(appended), record);
}

TEST(InstallRecord, APreviousFolderFollowsTheFolderLine) {
    InstallRecord record = ExampleRecord();
    record.previousFolder = L"C:\\Program Files\\Example Viewer 0.9";
    const std::string text = FormatRecord(record);
    EXPECT_NE(text.find("folder\tC:\\Program Files\\Example Viewer\n"
                        "previous folder\tC:\\Program Files\\Example Viewer 0.9\n"
                        "created key\t"),
              std::string::npos)
        << text;
    ExpectSameRecord(Parse(text), record);
    // Written as the install begins, so a pending record keeps it too.
    InstallRecord header = record;
    header.entries.clear();
    ExpectSameRecord(Parse(FormatRecordHeader(header)), header);
}

// '^' is the escape character, so texts that start with it or look like an escape must come back
// as written, as must control characters, surrogates in any arrangement and an embedded null.
TEST(InstallRecord, EveryTextComesBackUnchanged) {
    // Tabs, line breaks, the escape character itself, non-ASCII letters, a character
    // outside the BMP, lone surrogates (legal in Windows names) and an embedded null.
    const std::wstring texts[] = {
        L"a\tb\nc\rd",
        L"^",
        L"^^0041",
        L"^000A",
        L"Gr\u00FC\u00DFe \u65E5\u672C",
        L"\xD83D\xDE00",
        L"lone \xD800 high",
        L"lone \xDC00 low",
        L"end \xD800",
        std::wstring(L"nul\0inside", 10),
        L"\x7F\x01",
    };
    for (const std::wstring& text : texts) {
        InstallRecord record;
        record.application = text;
        record.version = text;
        record.installFolder = text;
        record.entries = {
            ReplacedFile(L"C:\\" + text, text + L"~"),
            Value(RecordChange::Replaced, L"HKEY_CURRENT_USER\\" + text, text, 2, {0x41, 0, 0, 0})};
        const std::string written = FormatRecord(record);
        // Still one header line per field, one line per action: nothing raw inside.
        EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 6);
        ExpectSameRecord(Parse(written), record);
    }
}

// A string is written as text only when its bytes are whole UTF-16 units ending in one null with
// none before it, and the text does not start with "hex:"; otherwise every byte goes out as hex. A
// DWORD is decimal only at exactly four bytes, so four 0xFF bytes read 4294967295 and three bytes
// fall back to hex. Other types are always hex, and an unknown type is named by its number.
TEST(InstallRecord, RegistryDataKeepsItsExactBytes) {
    struct Case {
        uint32_t type;
        std::vector<uint8_t> bytes;
        const char* written;
    };
    const Case cases[] = {
        {1, Utf16Bytes(L"1.0.2"), "REG_SZ\t1.0.2"},
        {2, Utf16Bytes(L"%SystemRoot%\\x"), "REG_EXPAND_SZ\t%SystemRoot%\\x"},
        {1, Utf16Bytes(L""), "REG_SZ\t"},
        {1, Utf16Bytes(L"hex:00"), "REG_SZ\thex:6800650078003A00300030000000"},
        {1, {0x41, 0}, "REG_SZ\thex:4100"},                                   // no terminating null
        {1, {0x41, 0, 0, 0, 0x42, 0, 0, 0}, "REG_SZ\thex:4100000042000000"},  // a null inside
        {1, {0x41}, "REG_SZ\thex:41"},                                        // odd length
        {1, {}, "REG_SZ\thex:"},
        {4, {0xFF, 0xFF, 0xFF, 0xFF}, "REG_DWORD\t4294967295"},
        {4, {1, 2, 3}, "REG_DWORD\thex:010203"},
        {3, {0, 0xAB}, "REG_BINARY\thex:00AB"},
        {7, {0x41, 0, 0, 0, 0, 0}, "REG_MULTI_SZ\thex:410000000000"},
        {0, {}, "REG_NONE\thex:"},
        {11, {1, 0, 0, 0, 0, 0, 0, 0}, "REG_QWORD\thex:0100000000000000"},
        {99, {7}, "99\thex:07"},
    };
    for (const Case& c : cases) {
        InstallRecord record;
        record.entries = {
            Value(RecordChange::Replaced, L"HKEY_CURRENT_USER\\K", L"v", c.type, c.bytes)};
        const std::string written = FormatRecord(record);
        EXPECT_NE(written.find(std::string("\tv\t") + c.written + "\n"), std::string::npos)
            << written;
        ExpectSameRecord(Parse(written), record);
    }
}

// lastLine is the start of the final line, found by searching back from just before the trailing
// line feed. Every prefix from the end of the line before up to the final line without its line
// feed parses with one entry fewer, so an unfinished last line is dropped rather than refused.
TEST(InstallRecord, ALastLineCutShortIsIgnored) {
    const std::string full = FormatRecord(ExampleRecord());
    const std::size_t lastLine = full.rfind('\n', full.size() - 2) + 1;
    for (std::size_t cut = lastLine; cut < full.size(); ++cut) {
        const InstallRecord read = Parse(full.substr(0, cut));
        EXPECT_EQ(read.entries.size(), ExampleRecord().entries.size() - 1) << cut;
    }
}

// Each case fails with the offending line: 1 for an empty text or another signature, one past the
// end for a missing header field, otherwise the line itself. Refused are extra or missing fields,
// unknown changes or change and kind pairs, DWORD text over 4294967295 or with a leading zero or
// sign, known types given by number, non-hex binary data, bad escapes, raw control characters,
// malformed UTF-8, state lines out of order, anything after complete, and a previous folder that
// is empty, repeated or outside the header.
TEST(InstallRecord, AnythingElseIsRefusedWithItsLine) {
    struct Case {
        std::string text;
        std::size_t line;
    };
    const std::string h = kHeader;
    const Case cases[] = {
        {"", 1},
        {"Varore's Setup install record 2\napplication\tA\nversion\t1\nfolder\tF\n", 1},
        {"Varore's Setup install record 1\napplication\tA\nversion\t1\n", 4},
        {"Varore's Setup install record 1\nversion\t1\napplication\tA\nfolder\tF\n", 2},
        {"Varore's Setup install record 1\napplication\tA\tB\nversion\t1\nfolder\tF\n", 2},
        {h + "created file\tC:\\a\n" + "removed file\tC:\\b\n", 6},
        {h + "created  file\tC:\\a\n", 5},
        {h + "created file\n", 5},
        {h + "created file\t\n", 5},  // no path
        {h + "created file\tC:\\a\textra\n", 5},
        {h + "replaced file\tC:\\a\n", 5},           // no backup
        {h + "replaced folder\tC:\\a\tC:\\b\n", 5},  // a folder has nothing to put back
        {h + "existed file\tC:\\a\n", 5},
        {h + "existed value\tHKEY_CURRENT_USER\\K\tv\n", 5},
        {h + "created value\tHKEY_CURRENT_USER\\K\n", 5},  // no value name
        {h + "replaced value\tHKEY_CURRENT_USER\\K\tv\tREG_SZ\n", 5},
        {h + "replaced value\tK\tv\tREG_DWORD\t4294967296\n", 5},
        {h + "replaced value\tK\tv\tREG_DWORD\t01\n", 5},
        {h + "replaced value\tK\tv\tREG_DWORD\t-1\n", 5},
        {h + "replaced value\tK\tv\t4\thex:01000000\n", 5},   // a known type by number
        {h + "replaced value\tK\tv\tREG_BINARY\t0102\n", 5},  // binary data only as hex
        {h + "replaced value\tK\tv\tREG_SZ\thex:0\n", 5},
        {h + "replaced value\tK\tv\tREG_SZ\thex:zz\n", 5},
        {h + "created file\tC:\\a^00\n", 5},  // a cut escape
        {h + "created file\tC:\\a^00G1\n", 5},
        {h + "created file\tC:\\a\rb\n", 5},              // a raw control character
        {h + "created file\tC:\\\xC3\n", 5},              // cut UTF-8
        {h + "created file\tC:\\\xC0\xAF\n", 5},          // overlong
        {h + "created file\tC:\\\xED\xA0\x80\n", 5},      // an encoded surrogate
        {h + "created file\tC:\\\xF4\x90\x80\x80\n", 5},  // above U+10FFFF
        {h + "created file\tC:\\\xFF\n", 5},
        {h + "complete\n", 5},                     // complete before commit
        {h + "commit\ncreated file\tC:\\a\n", 6},  // actions after commit
        {h + "commit\ncommit\n", 6},
        {h + "commit\ncomplete\ncomplete\n", 7},
        {h + "commit\ncomplete\n\n", 7},  // nothing after complete
        {h + "previous folder\t\n", 5},       // a previous folder names one
        {h + "previous folder\tC:\\a\tb\n", 5},
        {h + "previous folder\tC:\\a\nprevious folder\tC:\\b\n", 6},
        {h + "created file\tC:\\a\nprevious folder\tC:\\b\n", 6},  // in the header only
    };
    // The output starts as ExampleRecord and must still equal it, so a refused parse writes
    // nothing into it.
    for (const Case& c : cases) {
        InstallRecord record = ExampleRecord();
        std::size_t errorLine = 0;
        EXPECT_FALSE(ParseRecord(c.text, record, errorLine)) << c.text;
        EXPECT_EQ(errorLine, c.line) << c.text;
        ExpectSameRecord(record, ExampleRecord());  // untouched
    }
}

// SameTarget folds ASCII letter case. Path kinds such as a file and a shortcut match on the path
// alone; a value matches only a value with the same key and name, and a key never matches a file
// whose path has the same text.
TEST(InstallRecord, TargetsCompareWithoutLetterCase) {
    const RecordEntry file = Entry(RecordKind::File, RecordChange::Created, L"C:\\App\\A.exe");
    EXPECT_TRUE(
        SameTarget(file, Entry(RecordKind::File, RecordChange::Installed, L"c:\\app\\a.EXE")));
    EXPECT_FALSE(
        SameTarget(file, Entry(RecordKind::File, RecordChange::Created, L"C:\\App\\A.ex")));
    // A path is a path whatever the record calls it; registry targets only match their own kind.
    EXPECT_TRUE(
        SameTarget(file, Entry(RecordKind::Shortcut, RecordChange::Created, L"C:\\APP\\A.exe")));
    const RecordEntry value = Value(RecordChange::Created, L"HKEY_CURRENT_USER\\K", L"Name");
    EXPECT_TRUE(SameTarget(value, Value(RecordChange::Created, L"hkey_current_user\\k", L"NAME")));
    EXPECT_FALSE(
        SameTarget(value, Value(RecordChange::Created, L"HKEY_CURRENT_USER\\K", L"Other")));
    EXPECT_FALSE(
        SameTarget(value, Entry(RecordKind::Key, RecordChange::Created, L"HKEY_CURRENT_USER\\K")));
    EXPECT_FALSE(
        SameTarget(Entry(RecordKind::Key, RecordChange::Created, L"C:\\App\\A.exe"), file));
    // Only ASCII letters fold here; the Win32 half passes the system's comparison.
    EXPECT_FALSE(SameNameAscii(L"\u00C4", L"\u00E4"));
}
