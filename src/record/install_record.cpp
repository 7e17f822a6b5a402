/*
 * Writes and reads the install record's text. FormatRecord goes through the header, one
 * FormatRecordEntry per action and the state lines, with EncodeField escaping text and EncodeData
 * choosing a text, decimal or hex spelling for registry data. ParseRecord splits the bytes into
 * whole lines, checks the header, then reads actions under the order Pending, Committing, Complete
 * set by the state lines. Several decoders refuse a second spelling of a value, such as a known
 * type given by number or a number with a leading zero. SameNameAscii and SameTarget decide
 * whether two lines are about the same thing.
 */
#include "record/install_record.h"

#include <array>

#include "common/text.h"

namespace {

// ParseRecord requires the first line to equal this text exactly; anything else fails with
// errorLine 1.
constexpr char kFormatLine[] = "Varore's Setup install record 1";
constexpr char kEscape = '^';
constexpr char kSeparator = '\t';

struct Name {
    const char* text;
    RecordKind kind;
};
// The kind word of an action line; ParseKindAndChange needs the rest after the change word to
// equal one of these whole, so "data folder" is never taken for "folder".
constexpr std::array<Name, 8> kKindNames = {{
    {"folder", RecordKind::Folder},
    {"file", RecordKind::File},
    {"shortcut", RecordKind::Shortcut},
    {"program group", RecordKind::ProgramGroup},
    {"data folder", RecordKind::DataFolder},
    {"data file", RecordKind::DataFile},
    {"key", RecordKind::Key},
    {"value", RecordKind::Value},
}};

struct ChangeName {
    const char* text;
    RecordChange change;
};
// The first word of an action line, followed by one space and a kind name, as in "replaced file".
constexpr std::array<ChangeName, 4> kChangeNames = {{
    {"created", RecordChange::Created},
    {"replaced", RecordChange::Replaced},
    {"existed", RecordChange::Existed},
    {"installed", RecordChange::Installed},
}};

struct TypeName {
    const char* text;
    uint32_t type;
};
// The registry's own numbers for its value types.
constexpr std::array<TypeName, 7> kTypeNames = {{
    {"REG_NONE", 0},
    {"REG_SZ", 1},
    {"REG_EXPAND_SZ", 2},
    {"REG_BINARY", 3},
    {"REG_DWORD", 4},
    {"REG_MULTI_SZ", 7},
    {"REG_QWORD", 11},
}};
// The type numbers the data spellings depend on; they match the entries of kTypeNames.
constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegExpandSz = 2;
constexpr uint32_t kRegDword = 4;
// Data that starts with this is read as hex bytes for any type, so text data that starts with it
// is written as hex instead (see DataAsText).
constexpr char kHexPrefix[] = "hex:";

// Every RecordKind has an entry in the table, so the fallback is reached only by a value outside
// the enum.
const char* KindName(RecordKind kind) {
    for (const Name& name : kKindNames)
        if (name.kind == kind) return name.text;
    return "file";
}

// As with KindName, the fallback is reached only by a value outside the enum's four.
const char* ChangeText(RecordChange change) {
    for (const ChangeName& name : kChangeNames)
        if (name.change == change) return name.text;
    return "created";
}

// Only the low four bits count, so callers pass shifted values without masking: 0xA3 >> 4 gives
// 'A', and 0xA3 gives '3'.
char HexDigit(unsigned value) {
    return "0123456789ABCDEF"[value & 0xF];
}

// Accepts both letter cases, although HexDigit writes upper case; -1 marks a character that is no
// hex digit.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Writes the escape and four hex digits, highest nibble first: a tab, 0x0009, becomes "^0009".
void AppendEscapedUnit(unsigned unit, std::string& out) {
    out.push_back(kEscape);
    for (int shift = 12; shift >= 0; shift -= 4) out.push_back(HexDigit(unit >> shift));
}

// True for the 1024 units starting at first: 0xD800 gives the high surrogates D800–DBFF, and
// 0xDC00 the low ones DC00–DFFF.
bool IsSurrogate(unsigned unit, unsigned first) {
    return unit >= first && unit < first + 0x400;
}

// A text field: UTF-16 code units (one per wchar_t, also where wchar_t is wider) as UTF-8,
// with the escapes of the format.
std::string EncodeField(const std::wstring& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned unit = static_cast<unsigned>(text[i]) & 0xFFFF;
        // The caret is tested first, so a literal caret is always doubled and never read back as
        // the start of a hex escape.
        if (unit == static_cast<unsigned char>(kEscape)) {
            out += "^^";
        } else if (unit < 0x20 || unit == 0x7F) {
            AppendEscapedUnit(unit, out);
        } else if (IsSurrogate(unit, 0xD800) && i + 1 < text.size() &&
                   IsSurrogate(static_cast<unsigned>(text[i + 1]) & 0xFFFF, 0xDC00)) {
            // A high surrogate followed by a low one becomes one code point: D83D, DE00 gives
            // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; ++i consumes the low unit.
            const unsigned low = static_cast<unsigned>(text[++i]) & 0xFFFF;
            AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), out);
        } else if (IsSurrogate(unit, 0xD800) || IsSurrogate(unit, 0xDC00)) {
            // A surrogate without its partner has no UTF-8 form, so it is escaped like a control
            // character.
            AppendEscapedUnit(unit, out);
        } else {
            AppendUtf8(unit, out);
        }
    }
    return out;
}

// Strict UTF-8 (no overlong forms, no encoded surrogates, nothing above U+10FFFF) with
// the escapes undone. False for anything else.
bool DecodeField(const std::string& field, std::wstring& text) {
    // On failure, text keeps what was decoded so far; every caller then discards it.
    text.clear();
    for (std::size_t i = 0; i < field.size();) {
        const unsigned char lead = static_cast<unsigned char>(field[i]);
        if (lead == static_cast<unsigned char>(kEscape)) {
            // A doubled caret is one caret; any other caret needs four hex digits after it, and
            // the i + 5 test makes sure they are there.
            if (i + 1 < field.size() && field[i + 1] == kEscape) {
                text.push_back(static_cast<wchar_t>(kEscape));
                i += 2;
                continue;
            }
            if (i + 5 > field.size()) return false;
            unsigned unit = 0;
            for (std::size_t k = 1; k <= 4; ++k) {
                const int digit = HexValue(field[i + k]);
                if (digit < 0) return false;
                unit = unit * 16 + static_cast<unsigned>(digit);
            }
            // The four digits give one UTF-16 unit as it stands, so an escaped lone surrogate
            // comes back unchanged.
            text.push_back(static_cast<wchar_t>(unit));
            i += 5;
            continue;
        }
        if (lead < 0x20 || lead == 0x7F) return false;  // written escaped, never raw
        std::size_t length = 0;
        char32_t codePoint = 0;
        if (!ReadUtf8CodePoint(field, i, codePoint, length)) return false;
        // Code points above U+FFFF go back into a surrogate pair, reversing EncodeField: 0x1F600
        // gives offset 0xF600, so D800 + 0x3D = D83D and DC00 + 0x200 = DE00.
        if (codePoint >= 0x10000) {
            const char32_t offset = codePoint - 0x10000;
            text.push_back(static_cast<wchar_t>(0xD800 + (offset >> 10)));
            text.push_back(static_cast<wchar_t>(0xDC00 + (offset & 0x3FF)));
        } else {
            text.push_back(static_cast<wchar_t>(codePoint));
        }
        i += length;
    }
    return true;
}

// Returns at least one field: an empty line gives one empty field and n tabs give n + 1, so
// fields[0] exists for every caller.
std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == kSeparator) {
            fields.emplace_back();
        } else {
            fields.back().push_back(c);
        }
    }
    return fields;
}

// Text data that reads as text: a string type whose bytes are one UTF-16 string with its
// terminating null and no other, not itself looking like hex data.
bool DataAsText(const RegistryData& data, std::wstring& text) {
    // Only REG_SZ and REG_EXPAND_SZ qualify, as whole little-endian units ending in one two-byte
    // null: 41 00 00 00 reads as "A", and 00 00 as the empty text.
    if (data.type != kRegSz && data.type != kRegExpandSz) return false;
    const std::vector<uint8_t>& bytes = data.bytes;
    if (bytes.size() < 2 || bytes.size() % 2 != 0) return false;
    text.clear();
    // The loop stops before the last unit, which must be the terminator checked below; a null any
    // earlier means the data is not one string, and it is written as hex.
    for (std::size_t i = 0; i + 2 < bytes.size(); i += 2) {
        const wchar_t unit = static_cast<wchar_t>(bytes[i] | (bytes[i + 1] << 8));
        if (unit == 0) return false;
        text.push_back(unit);
    }
    if (bytes[bytes.size() - 2] != 0 || bytes[bytes.size() - 1] != 0) return false;
    // Text starting with "hex:" would be read back as hex bytes, so such data is kept as hex.
    return text.compare(0, 4, L"hex:") != 0;
}

// Reverses DataAsText: each unit as two little-endian bytes, then a two-byte null, so "A" gives 41
// 00 00 00.
std::vector<uint8_t> TextBytes(const std::wstring& text) {
    std::vector<uint8_t> bytes;
    for (wchar_t c : text) {
        const unsigned unit = static_cast<unsigned>(c) & 0xFFFF;
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

// Takes the first spelling that fits: text; then a REG_DWORD of exactly four bytes in decimal (01
// 02 00 00 gives "513"); else "hex:" with two upper-case digits per byte, where empty data gives
// just "hex:".
std::string EncodeData(const RegistryData& data) {
    std::wstring text;
    if (DataAsText(data, text)) return EncodeField(text);
    if (data.type == kRegDword && data.bytes.size() == 4) {
        const uint32_t number = data.bytes[0] | (data.bytes[1] << 8) | (data.bytes[2] << 16) |
                                (static_cast<uint32_t>(data.bytes[3]) << 24);
        return std::to_string(number);
    }
    std::string out = kHexPrefix;
    for (uint8_t byte : data.bytes) {
        out.push_back(HexDigit(byte >> 4));
        out.push_back(HexDigit(byte));
    }
    return out;
}

// A decimal number of at most ten digits, no sign, no leading zero but "0" itself.
bool ParseDecimal(const std::string& text, uint64_t& number) {
    // Ten digits reach 4294967295, the largest REG_DWORD, and even 9999999999 fits the 64-bit
    // number, so callers can compare against 0xFFFFFFFF without overflow. The leading-zero rule
    // keeps one spelling per number: "07" is refused, "0" accepted.
    if (text.empty() || text.size() > 10 || (text.size() > 1 && text[0] == '0')) return false;
    number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + static_cast<uint64_t>(c - '0');
    }
    return true;
}

// The hex prefix is tried first for every type, so any data EncodeData wrote as hex comes back
// byte for byte; an odd digit count fails.
bool DecodeData(uint32_t type, const std::string& field, RegistryData& data) {
    data.type = type;
    data.bytes.clear();
    if (field.compare(0, 4, kHexPrefix) == 0) {
        const std::string digits = field.substr(4);
        if (digits.size() % 2 != 0) return false;
        for (std::size_t i = 0; i < digits.size(); i += 2) {
            const int high = HexValue(digits[i]);
            const int low = HexValue(digits[i + 1]);
            if (high < 0 || low < 0) return false;
            data.bytes.push_back(static_cast<uint8_t>(high * 16 + low));
        }
        return true;
    }
    // A decimal REG_DWORD is stored little-endian: 513 gives 01 02 00 00.
    if (type == kRegDword) {
        uint64_t number = 0;
        if (!ParseDecimal(field, number) || number > 0xFFFFFFFFu) return false;
        for (int shift = 0; shift < 32; shift += 8)
            data.bytes.push_back(static_cast<uint8_t>(number >> shift));
        return true;
    }
    // Any other type has only the hex spelling.
    if (type != kRegSz && type != kRegExpandSz) return false;
    std::wstring text;
    // A null decoded from "^0000" is refused, because string data read back must hold one string,
    // whose single terminator TextBytes adds.
    if (!DecodeField(field, text) || text.find(L'\0') != std::wstring::npos) return false;
    data.bytes = TextBytes(text);
    return true;
}

// A known type is accepted only by its name, an unknown one only in decimal: "REG_SZ" gives 1, "5"
// gives 5, and "1" is refused. This reverses RegistryTypeName.
bool ParseTypeName(const std::string& text, uint32_t& type) {
    for (const TypeName& name : kTypeNames) {
        if (text == name.text) {
            type = name.type;
            return true;
        }
    }
    uint64_t number = 0;
    if (!ParseDecimal(text, number) || number > 0xFFFFFFFFu) return false;
    // A known type is written by its name; its number would be a second spelling.
    for (const TypeName& name : kTypeNames)
        if (name.type == number) return false;
    type = static_cast<uint32_t>(number);
    return true;
}

// The change word and one space, then a kind name matched whole: "existed data folder" gives
// Existed and DataFolder, while a double or trailing space fails.
bool ParseKindAndChange(const std::string& text, RecordKind& kind, RecordChange& change) {
    for (const ChangeName& changeName : kChangeNames) {
        const std::string prefix = std::string(changeName.text) + " ";
        if (text.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = text.substr(prefix.size());
        for (const Name& kindName : kKindNames) {
            if (rest == kindName.text) {
                kind = kindName.kind;
                change = changeName.change;
                return true;
            }
        }
    }
    return false;
}

// One action line (without its line break).
bool ParseEntry(const std::string& line, RecordEntry& entry) {
    // Field counts: two for a path-only line; three for a value or a replaced file, shortcut or
    // data file; five for a replaced value (kind, key path, name, old type, old data).
    const std::vector<std::string> fields = SplitFields(line);
    if (!ParseKindAndChange(fields[0], entry.kind, entry.change)) return false;
    const bool isValue = entry.kind == RecordKind::Value;
    const bool isFile = entry.kind == RecordKind::File || entry.kind == RecordKind::Shortcut ||
                        entry.kind == RecordKind::DataFile;
    const bool replaced = entry.change == RecordChange::Replaced;
    // Replaced files name their backup; replaced values give their old type and data;
    // a replaced folder or key would have nothing to put back, and existing files or
    // values are never left as they were.
    std::size_t expected = isValue ? 3 : 2;
    if (replaced) {
        if (isValue) {
            expected += 2;
        } else if (isFile) {
            expected += 1;
        } else {
            return false;
        }
    }
    if (entry.change == RecordChange::Existed && (isFile || isValue)) return false;
    if (fields.size() != expected) return false;
    // The path may not be empty, but a value name may.
    if (!DecodeField(fields[1], entry.path) || entry.path.empty()) return false;
    std::size_t next = 2;
    if (isValue && !DecodeField(fields[next++], entry.valueName)) return false;
    if (replaced && isFile) {
        if (!DecodeField(fields[next], entry.backupPath) || entry.backupPath.empty()) return false;
    }
    if (replaced && isValue) {
        uint32_t type = 0;
        // The type is read before the data because DecodeData picks the data's spelling by it.
        if (!ParseTypeName(fields[next], type)) return false;
        if (!DecodeData(type, fields[next + 1], entry.oldData)) return false;
    }
    return true;
}

// A header line: its name, a tab, its text.
bool ParseHeaderLine(const std::string& line, const char* name, std::wstring& text) {
    const std::vector<std::string> fields = SplitFields(line);
    return fields.size() == 2 && fields[0] == name && DecodeField(fields[1], text);
}

}  // namespace

bool RecordEntry::operator==(const RecordEntry& other) const {
    return kind == other.kind && change == other.change && path == other.path &&
           valueName == other.valueName && backupPath == other.backupPath &&
           oldData == other.oldData;
}

// Unknown types come out in decimal, the one spelling ParseTypeName accepts for them.
std::string RegistryTypeName(uint32_t type) {
    for (const TypeName& name : kTypeNames)
        if (name.type == type) return name.text;
    return std::to_string(type);
}

// The previous folder line is written only when it has text, since ParseRecord refuses an empty
// one. Each line ends with a line break, so no header line is taken for a cut-short line.
std::string FormatRecordHeader(const InstallRecord& record) {
    std::string out = kFormatLine;
    out += "\napplication\t" + EncodeField(record.application);
    out += "\nversion\t" + EncodeField(record.version);
    out += "\nfolder\t" + EncodeField(record.installFolder);
    if (!record.previousFolder.empty())
        out += "\nprevious folder\t" + EncodeField(record.previousFolder);
    out += "\n";
    return out;
}

// Writes the fields in the order ParseEntry reads them: change and kind, path, the value name for
// a value, then the backup path or the old type and data for a Replaced line.
std::string FormatRecordEntry(const RecordEntry& entry) {
    const bool isValue = entry.kind == RecordKind::Value;
    std::string out = std::string(ChangeText(entry.change)) + " " + KindName(entry.kind);
    out += kSeparator + EncodeField(entry.path);
    if (isValue) out += kSeparator + EncodeField(entry.valueName);
    if (entry.change == RecordChange::Replaced) {
        if (isValue) {
            out += kSeparator + RegistryTypeName(entry.oldData.type);
            out += kSeparator + EncodeData(entry.oldData);
        } else {
            out += kSeparator + EncodeField(entry.backupPath);
        }
    }
    out += "\n";
    return out;
}

// Pending has no line: a pending record simply ends after its last action.
std::string FormatRecordState(RecordState state) {
    switch (state) {
        case RecordState::Committing:
            return "commit\n";
        case RecordState::Complete:
            return "complete\n";
        case RecordState::Pending:
            break;
    }
    return {};
}

std::string FormatRecord(const InstallRecord& record) {
    std::string out = FormatRecordHeader(record);
    for (const RecordEntry& entry : record.entries) out += FormatRecordEntry(entry);
    // ParseRecord accepts "complete" only after "commit", so a Complete record writes both.
    if (record.state == RecordState::Complete) out += FormatRecordState(RecordState::Committing);
    out += FormatRecordState(record.state);
    return out;
}

// Only text ending in a line break forms lines: "a", a line break and "b" give the single line
// "a". Empty bytes give no lines, and so errorLine 1.
bool ParseRecord(const std::string& bytes, InstallRecord& record, std::size_t& errorLine) {
    InstallRecord read;
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = bytes.find('\n'); end != std::string::npos;
         end = bytes.find('\n', start)) {
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    // What follows the last line break was cut short while it was written.

    errorLine = 0;
    // Four header lines are required; with fewer, errorLine names the first missing one, so three
    // lines give 4.
    std::size_t headerLines = 4;
    if (lines.size() < headerLines) {
        errorLine = lines.size() + 1;
        return false;
    }
    if (lines[0] != kFormatLine) {
        errorLine = 1;
        return false;
    }
    if (!ParseHeaderLine(lines[1], "application", read.application))
        errorLine = 2;
    else if (!ParseHeaderLine(lines[2], "version", read.version))
        errorLine = 3;
    else if (!ParseHeaderLine(lines[3], "folder", read.installFolder))
        errorLine = 4;
    if (errorLine != 0) return false;
    // The sixteen characters are "previous folder" and its tab. A line that starts with them must
    // hold a non-empty folder, and it moves the first action down by one.
    if (lines.size() > headerLines &&
        lines[headerLines].compare(0, 16, "previous folder\t") == 0) {
        if (!ParseHeaderLine(lines[headerLines], "previous folder", read.previousFolder) ||
            read.previousFolder.empty()) {
            errorLine = headerLines + 1;
            return false;
        }
        ++headerLines;
    }

    // State lines move Pending to Committing to Complete. Actions are accepted only while Pending,
    // a second "commit" falls through to the refusal below, and any line after "complete" fails. A
    // record may end in any of the three states.
    for (std::size_t n = headerLines; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        // "commit" comes once, after the actions; "complete" once, after "commit", and last.
        if (read.state == RecordState::Complete) {
            errorLine = n + 1;
            return false;
        }
        if (line == "commit" && read.state == RecordState::Pending) {
            read.state = RecordState::Committing;
            continue;
        }
        if (line == "complete" && read.state == RecordState::Committing) {
            read.state = RecordState::Complete;
            continue;
        }
        RecordEntry entry;
        if (read.state != RecordState::Pending || !ParseEntry(line, entry)) {
            errorLine = n + 1;
            return false;
        }
        read.entries.push_back(std::move(entry));
    }
    record = std::move(read);
    return true;
}

// Folds only a to z to upper case; every other unit, non-ASCII letters included, must match
// exactly, so C:\App equals c:\APP.
bool SameNameAscii(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        wchar_t x = a[i];
        wchar_t y = b[i];
        if (x >= L'a' && x <= L'z') x = static_cast<wchar_t>(x - L'a' + L'A');
        if (y >= L'a' && y <= L'z') y = static_cast<wchar_t>(y - L'a' + L'A');
        if (x != y) return false;
    }
    return true;
}

// A registry line matches only a line of the same kind, so a key never matches a value.
// File-system lines of any kinds match on path alone, so a folder and a file with the same path
// count as one target.
bool SameTarget(const RecordEntry& a, const RecordEntry& b, NameEquality same) {
    const bool aRegistry = a.kind == RecordKind::Key || a.kind == RecordKind::Value;
    const bool bRegistry = b.kind == RecordKind::Key || b.kind == RecordKind::Value;
    if (aRegistry || bRegistry) {
        if (a.kind != b.kind || !same(a.path, b.path)) return false;
        return a.kind == RecordKind::Key || same(a.valueName, b.valueName);
    }
    return same(a.path, b.path);
}
