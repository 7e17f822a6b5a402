// The language file format: decoding and parsing. Portable. The loader and the packer's
// check both read files through these functions, so the check explains what the loader
// does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "language/language_table.h"

// A forward jump of more than this many line numbers makes the file unusable.
inline constexpr uint64_t kMaxMissingLanguageLines = 100;

// UTF-16LE when the bytes start with FF FE (the mark itself stays the first character,
// an odd last byte is ignored); otherwise one character per byte, code = byte value
// (Latin-1: bytes 0x80 to 0x9F become the C1 control characters, not the letters and
// signs that Windows-1252 puts there).
std::wstring DecodeLanguageBytes(const std::vector<unsigned char>& bytes);

// How a line's number field relates to the expected number.
enum class LanguageNumber {
    Expected,     // the text lands on its own number
    Ahead,        // the numbers in between become empty texts first
    Behind,       // smaller (or no digits): the text lands on the expected number instead
    TooFarAhead,  // more than kMaxMissingLanguageLines ahead: the file is refused
};

// A line's number field as the parser read it.
struct LanguageNumberField {
    int fileLine = 1;
    uint32_t number = 0;  // 0 without digits
    bool hasDigits = false;
    uint64_t expected = 0;
    LanguageNumber kind = LanguageNumber::Expected;
    // The field ended at a line feed, not at a ";" or tab: the text field then begins
    // on the next line and takes that line, number and all, up to its first separator.
    bool endedByLineFeed = false;
};

// What the parser meets on its way, for a checker that explains a file line by line;
// the loader passes none. File lines are counted by line feeds, from 1.
class LanguageParseObserver {
public:
    virtual ~LanguageParseObserver() = default;
    // A number field ended, before the parser acts on it.
    virtual void OnNumberField(const LanguageNumberField& /*field*/) {}
    // Table entry `index` got its text (or, skipped over, its empty text) from `fileLine`.
    virtual void OnEntry(uint64_t /*index*/, int /*fileLine*/) {}
    // The rest of `fileLine` after its text holds something that is not shown: a
    // carriage return without a line feed (which does not end the line, so everything up
    // to the next line feed is ignored) or other text behind a ";" or tab. Once a line.
    virtual void OnIgnoredRest(int /*fileLine*/, bool /*loneCarriageReturn*/) {}
    // The file ends inside a line (no line feed after its text or number): that line is
    // dropped.
    virtual void OnUnendedLastLine(int /*fileLine*/) {}
};

// Parses decoded text into the table (which is emptied first). False when a line
// number jumps more than kMaxMissingLanguageLines above the expected one; `missingFrom`
// is then the expected line number that the message names, and the table keeps the
// lines read before. A line number too large for 32 bits counts as 4294967295.
bool ParseLanguageText(const std::wstring& text, LanguageTable& table, uint32_t& missingFrom,
                       LanguageParseObserver* observer = nullptr);

// A language's file: "Text - <language>.csv" in the program's folder.
inline constexpr wchar_t kLanguageFilePrefix[] = L"Text - ";
inline constexpr wchar_t kLanguageFileExtension[] = L".csv";
// The search pattern for every language file of a folder.
inline constexpr wchar_t kLanguageFilePattern[] = L"Text - *.csv";
std::wstring LanguageFileName(const std::wstring& language);

// Name of the language of a file name "Text - <name>.csv": the text between the first
// " - " and the ".csv" found from four characters after it. False for other names.
bool LanguageNameFromFileName(const std::wstring& fileName, std::wstring& language);

// Fills a language line that is a format text with one text argument, the way printf
// would for a sound format, without trusting the line: the first "%s" becomes the
// argument and "%%" a single "%"; any other "%" (a second "%s", "%d", "%n", a lone "%")
// is shown as written.
std::wstring FormatLanguageLine(const std::wstring& format, const std::wstring& argument);

// The number of "%s" that FormatLanguageLine sees in a line ("%%s" is none): the first
// is filled, any further one is shown as written.
std::size_t CountLanguageLineArguments(const std::wstring& format);
