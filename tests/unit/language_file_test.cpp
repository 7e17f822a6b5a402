/*
 * Tests the language file reader: how raw bytes become wide text, how numbered lines fill a table
 * and how a language name comes from a file name. It also covers how one line is formatted with
 * its single argument, how a remembered language is picked from a list, and the error messages.
 * The parse cases feed ParseLanguageText a decoded text and compare every table line, so index
 * positions, empty gap entries and trimming are checked at once. Helpers build the expected tables
 * from runs of empty lines plus the texts that follow them.
 */
#include "language/language_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/language_list.h"
#include "language/language_messages.h"

namespace {

// Copies every line of the table in index order, so whole tables can be compared with EXPECT_EQ.
std::vector<std::wstring> Lines(const LanguageTable& table) {
    std::vector<std::wstring> lines;
    for (size_t i = 0; i < table.Size(); ++i) lines.push_back(table.Line(i));
    return lines;
}

// A run of empty texts, standing for the line numbers that a gap skips.
std::vector<std::wstring> Empties(size_t count) {
    return std::vector<std::wstring>(count);
}

// Concatenates two line lists so expected tables read as gap plus texts; Empties(5) + {text} puts
// the text at index 5.
std::vector<std::wstring> operator+(std::vector<std::wstring> a,
                                    const std::vector<std::wstring>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Keeps each char as one byte, as a file on disk would hold them.
std::vector<unsigned char> Bytes(const std::string& text) {
    return std::vector<unsigned char>(text.begin(), text.end());
}

// One row of the parse table: the text fed in, whether the load succeeds, the whole table expected
// afterwards and, on failure, the index reported as missing.
struct ParseCase {
    const char* name;
    std::wstring content;
    bool loads;
    std::vector<std::wstring> lines;
    uint32_t missingFrom;  // only looked at when the load fails
};

TEST(LanguageFile, ParsesTheFileFormat) {
    const std::vector<ParseCase> cases = {
        {"two lines", L"0;Yes\r\n1;No\r\n", true, {L"Yes", L"No"}, 0},
        {"first line 5", L"5;Text as first line\r\n", true,
         Empties(5) + std::vector<std::wstring>{L"Text as first line"}, 0},
        {"gap of 100", L"10;Ten\r\n111;Eleventh\r\n", true,
         Empties(10) + std::vector<std::wstring>{L"Ten"} + Empties(100) +
             std::vector<std::wstring>{L"Eleventh"},
         0},
        {"gap of 101", L"10;Ten\r\n112;Too far\r\n", false,
         Empties(10) + std::vector<std::wstring>{L"Ten"}, 11},
        {"escapes", L"7;Hello\\nWorld\\r!\\t\\\\x\r\n", true,
         Empties(7) + std::vector<std::wstring>{L"Hello\nWorld\r!\\t\\\\x"}, 0},
        {"escaped breaks at the ends are trimmed", L"0;\\n Hi \\r\\n\r\n", true, {L"Hi"}, 0},
        {"trimmed", L"7;   Hello   \r\n", true, Empties(7) + std::vector<std::wstring>{L"Hello"},
         0},
        {"comment after text", L"12;Text;comment\r\n", true,
         Empties(12) + std::vector<std::wstring>{L"Text"}, 0},
        {"tab ends text", L"12;A\tB\r\n", true, Empties(12) + std::vector<std::wstring>{L"A"}, 0},
        {"letters in number", L"Line 12;Text\r\n", true,
         Empties(12) + std::vector<std::wstring>{L"Text"}, 0},
        {"quotes stay", L"0;\"Quoted\"\r\n", true, {L"\"Quoted\""}, 0},
        {"empty line", L"0;A\r\n\r\n2;C\r\n", true, {L"A", L"", L"C"}, 0},
        {"number and line feed only", L"0;A\r\n1\n2;B\r\n", true, {L"A", L"2"}, 0},
        // With line feeds alone a blank line ends a number field: the next line is its text.
        {"blank line with line feed only", L"0;A\n\n2;B\n3;C\n", true, {L"A", L"2", L"", L"C"}, 0},
        {"carriage returns only", L"0;A\r1;B\r2;C\r", true, {L"A"}, 0},
        {"last line without break", L"0;A\r\n1;B", true, {L"A"}, 0},
        {"number field without separator", L"0;A\r\n17", true, {L"A"}, 0},
        {"smaller number takes next index", L"0;A\r\n1;B\r\n0;C\r\n", true, {L"A", L"B", L"C"}, 0},
        {"no digits read as 0", L"x;A\r\ny;B\r\n", true, {L"A", L"B"}, 0},
        {"too large for 32 bits", L"0;A\r\n99999999999999999999;B\r\n", false, {L"A"}, 1},
        {"empty file", L"", true, {}, 0},
        {"backslash at the very end", L"0;A\\", true, {}, 0},
    };
    for (const ParseCase& c : cases) {
        LanguageTable table;
        // The stale entry must be gone after every parse, since no expected table holds it. 12345
        // only matters where a failed load must overwrite it.
        table.Append(L"stale");
        uint32_t missingFrom = 12345;
        EXPECT_EQ(ParseLanguageText(c.content, table, missingFrom), c.loads) << c.name;
        EXPECT_EQ(Lines(table), c.lines) << c.name;
        if (!c.loads) {
            EXPECT_EQ(missingFrom, c.missingFrom) << c.name;
        }
    }
}

// Reading past the end, even at the largest size_t, gives an empty text rather than failing.
TEST(LanguageFile, LineBeyondTheTableIsEmpty) {
    LanguageTable table;
    table.Append(L"Only");
    EXPECT_EQ(table.Line(0), L"Only");
    EXPECT_EQ(table.Line(1), L"");
    EXPECT_EQ(table.Line(static_cast<size_t>(-1)), L"");
}

// A leading FF FE selects UTF-16LE, read in pairs low byte first. Any other start widens each byte
// to one character of the same value, so 0x80 stays U+0080 and no code page applies.
TEST(LanguageFile, DecodesUtf16WithMarkOrOneCharacterPerByte) {
    // UTF-16LE: the mark stays the first character, the odd last byte is ignored.
    const std::vector<unsigned char> utf16 = {0xFF, 0xFE, '0',  0,    ';', 0,
                                              0xFC, 0x00, 0xAC, 0x20, 'x'};
    EXPECT_EQ(DecodeLanguageBytes(utf16), std::wstring(L"\xFEFF"
                                                       L"0;\x00FC\x20AC"));
    // Bytes: the code of each character is the byte's value, no code page.
    EXPECT_EQ(DecodeLanguageBytes({'A', 0xE4, 0x80, 0xFE}), std::wstring(L"A\x00E4\x0080\x00FE"));
    EXPECT_EQ(DecodeLanguageBytes({0xFF}), std::wstring(L"\x00FF"));
    EXPECT_EQ(DecodeLanguageBytes({}), L"");
}

TEST(LanguageFile, SameTableFromUtf16AndUtf8Bytes) {
    const std::string content =
        "0;Yes\r\n1;Gr\xC3\xBC\xC3\x9F"
        "e\r\n";
    std::vector<unsigned char> utf16 = {0xFF, 0xFE};
    for (const wchar_t c : std::wstring(L"0;Yes\r\n1;Gr\x00FC\x00DF"
                                        L"e\r\n")) {
        // Low byte first, the order that the FF FE mark announces.
        utf16.push_back(static_cast<unsigned char>(c & 0xFF));
        utf16.push_back(static_cast<unsigned char>(c >> 8));
    }
    uint32_t missingFrom = 0;
    LanguageTable fromUtf16;
    ASSERT_TRUE(ParseLanguageText(DecodeLanguageBytes(utf16), fromUtf16, missingFrom));
    EXPECT_EQ(Lines(fromUtf16), (std::vector<std::wstring>{L"Yes",
                                                           L"Gr\x00FC\x00DF"
                                                           L"e"}));

    // UTF-8 is read byte by byte: its mark falls into the first number field.
    LanguageTable fromUtf8;
    // The mark's three bytes hold no digits, so the first number field still reads as 0. Each
    // UTF-8 byte of ü and ß becomes its own character.
    ASSERT_TRUE(ParseLanguageText(DecodeLanguageBytes(Bytes("\xEF\xBB\xBF" + content)), fromUtf8,
                                  missingFrom));
    EXPECT_EQ(Lines(fromUtf8), (std::vector<std::wstring>{L"Yes",
                                                          L"Gr\x00C3\x00BC\x00C3\x009F"
                                                          L"e"}));
}

// Only names of the form "Text - <name>.csv" with a lowercase extension and a non-empty name are
// accepted. A refused name leaves the output untouched.
TEST(LanguageFile, LanguageNameFromFileName) {
    const std::vector<std::pair<const wchar_t*, const wchar_t*>> named = {
        {L"Text - English.csv", L"English"},
        {L"Text - German.csv", L"German"},
        {L"Text - Chinese - Simplified.csv", L"Chinese - Simplified"},
        {L"Text - X.csv", L"X"},
    };
    for (const auto& [file, name] : named) {
        std::wstring language;
        EXPECT_TRUE(LanguageNameFromFileName(file, language)) << name;
        EXPECT_EQ(language, name);
    }
    for (const wchar_t* file : {L"Text - English.CSV", L"Text-English.csv", L"Text - .csv",
                                L"Text.csv", L"Text - English.txt"}) {
        std::wstring language = L"unchanged";
        EXPECT_FALSE(LanguageNameFromFileName(file, language)) << std::wstring(file).size();
        EXPECT_EQ(language, L"unchanged");
    }
}

// Only the first %s is filled and %% becomes one %. Every other sequence, a second %s included, is
// shown as written, so "%%s" shows "%s" and fills nothing.
TEST(LanguageFile, FormatFillsOneTextArgumentAndShowsEverythingElse) {
    const std::wstring arg = L"App V1.0 ";
    const std::vector<std::pair<const wchar_t*, const wchar_t*>> cases = {
        {L"%sis running.", L"App V1.0 is running."},
        {L"No argument", L"No argument"},
        {L"%s and %s", L"App V1.0  and %s"},
        {L"%n%s", L"%nApp V1.0 "},
        {L"%d items", L"%d items"},
        {L"100%", L"100%"},
        {L"%", L"%"},
        {L"100%% of %s", L"100% of App V1.0 "},
        {L"%%s then %s", L"%s then App V1.0 "},
        {L"%ls %S %x %p %.999s", L"%ls %S %x %p %.999s"},
        {L"", L""},
    };
    for (const auto& [format, shown] : cases) {
        EXPECT_EQ(FormatLanguageLine(format, arg), shown) << std::wstring(format).size();
    }
    // What the packer's check counts is what the filling sees.
    const std::pair<const wchar_t*, size_t> counted[] = {
        {L"%s", 1}, {L"%s and %s", 2}, {L"100%%s", 0}, {L"%%%s", 1}, {L"%d", 0}, {L"", 0},
    };
    // The count sees the same sequences, so "100%%s" counts 0 and "%%%s" counts 1.
    for (const auto& [format, count] : counted)
        EXPECT_EQ(CountLanguageLineArguments(format), count) << std::wstring(format).size();
    // The argument is never read as a format itself.
    EXPECT_EQ(FormatLanguageLine(L"[%s]", L"%s%n%d"), L"[%s%n%d]");
}

// The match is exact and case-sensitive; no match, or an empty list, gives kNoLanguageSelected.
TEST(LanguageList, SelectsTheRememberedLanguageExactly) {
    const std::vector<std::wstring> names = {L"German", L"English", L"Chinese - Simplified"};
    EXPECT_EQ(SelectedLanguageIndex(names, L"English"), 1u);
    EXPECT_EQ(SelectedLanguageIndex(names, L"Chinese - Simplified"), 2u);
    EXPECT_EQ(SelectedLanguageIndex(names, L"english"), kNoLanguageSelected);
    EXPECT_EQ(SelectedLanguageIndex(names, L"Engl"), kNoLanguageSelected);
    EXPECT_EQ(SelectedLanguageIndex(names, L""), kNoLanguageSelected);
    EXPECT_EQ(SelectedLanguageIndex({}, L"English"), kNoLanguageSelected);
}

// The line number is written in full decimal, up to the largest uint32_t.
TEST(LanguageMessages, MissingLinesMessageNamesTheLine) {
    EXPECT_EQ(MissingLinesMessage(11),
              L"Error: More than 100 text lines missing in language file, starting at line 11.");
    EXPECT_EQ(MissingLinesMessage(0),
              L"Error: More than 100 text lines missing in language file, starting at line 0.");
    EXPECT_EQ(MissingLinesMessage(4294967295u),
              L"Error: More than 100 text lines missing in language file, starting at line "
              L"4294967295.");
    EXPECT_STREQ(kLanguageFileFailedMessage, L"Error: Failed to load the language file.");
}

}  // namespace
