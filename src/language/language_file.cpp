/*
 * Turns a language file's bytes into a table of lines and fills its format lines. Decoding picks
 * UTF-16LE or one character per byte; the parser walks the text in three states (number field,
 * text field, rest of line), appends one entry per line and reports to an optional observer. The
 * file-name helpers build and take apart "Text - <language>.csv", and filling and counting share
 * one format walker, so the count matches what filling does.
 */
#include "language/language_file.h"

#include "common/text.h"

namespace {

bool IsSeparator(wchar_t c) {
    return c == L';' || c == L'\t' || c == L'\r' || c == L'\n';
}

bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

// What may stand behind a text without being worth a word: blanks and more separators.
bool IsQuietRest(wchar_t c) {
    // A line feed is left out because the Rest state ends the line on it; a carriage return here
    // is quiet only when a line feed follows, as the lone case is reported before this is asked.
    return c == L' ' || c == L'\t' || c == L';' || c == L'\r';
}

}  // namespace

std::wstring DecodeLanguageBytes(const std::vector<unsigned char>& bytes) {
    std::wstring text;
    // The mark stays as the first character; being neither digit nor separator, it is passed over
    // in the Number state.
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        text.reserve(bytes.size() / 2);
        // The bound drops an odd last byte: five bytes give two characters, the mark included.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            // Low byte first: 0x41 0x00 gives L'A'.
            text.push_back(static_cast<wchar_t>(bytes[i] | (bytes[i + 1] << 8)));
        }
    } else {
        text.reserve(bytes.size());
        for (const unsigned char byte : bytes) text.push_back(static_cast<wchar_t>(byte));
    }
    return text;
}

bool ParseLanguageText(const std::wstring& text, LanguageTable& table, uint32_t& missingFrom,
                       LanguageParseObserver* observer) {
    enum class State { Number, Text, Rest };
    LanguageParseObserver quiet;
    // A do-nothing observer lets every report below be made unconditionally.
    LanguageParseObserver& observe = observer ? *observer : quiet;
    table.Clear();
    State state = State::Number;
    uint64_t expected = 0;  // one more than the index of the previous line's text
    uint32_t number = 0;    // saturates at the largest 32-bit value
    bool digits = false;
    bool restNoted = false;
    int fileLine = 1;
    int textLine = 1;  // where the current text field began
    std::wstring line;

    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        // A carriage return that no line feed follows does not end the line.
        const bool loneReturn = c == L'\r' && i + 1 < text.size() && text[i + 1] != L'\n';
        bool lineEnds = false;
        switch (state) {
            case State::Number:
                if (IsDigit(c)) {
                    const uint64_t next = uint64_t{number} * 10 + static_cast<uint64_t>(c - L'0');
                    number = next > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(next);
                    digits = true;
                } else if (IsSeparator(c)) {
                    // A line end ends the number field too: the text then begins on the
                    // next line.
                    LanguageNumber kind = LanguageNumber::Expected;
                    // With 5 expected: 8 is Ahead (5, 6, 7 become empty), 3 is Behind (the text
                    // lands on 5), 106 is TooFarAhead (101 over the limit) with missingFrom 5.
                    if (number > expected) {
                        kind = number - expected > kMaxMissingLanguageLines
                                   ? LanguageNumber::TooFarAhead
                                   : LanguageNumber::Ahead;
                    } else if (number < expected) {
                        kind = LanguageNumber::Behind;
                    }
                    observe.OnNumberField({fileLine, number, digits, expected, kind, c == L'\n'});
                    if (kind == LanguageNumber::TooFarAhead) {
                        missingFrom = static_cast<uint32_t>(expected);
                        return false;
                    }
                    // Catching expected up makes the next appended text land on the field's
                    // number, or on the expected one when the number was behind.
                    for (; expected < number; ++expected) {
                        table.Append(std::wstring());
                        observe.OnEntry(expected, fileLine);
                    }
                    line.clear();
                    textLine = fileLine;
                    state = State::Text;
                }
                break;
            case State::Text:
                if (IsSeparator(c)) {
                    table.Append(TrimWhiteSpace(line));
                    observe.OnEntry(expected, textLine);
                    // A ";", tab or carriage return ends the text but not the line; Rest then
                    // waits for the line feed.
                    state = State::Rest;
                    lineEnds = c == L'\n';
                    // A lone carriage return is reported at once, and restNoted keeps the rest of
                    // that line from a second report.
                    restNoted = loneReturn;
                    if (loneReturn) observe.OnIgnoredRest(fileLine, true);
                } else if (c == L'\\' && i + 1 < text.size() &&
                           (text[i + 1] == L'r' || text[i + 1] == L'n')) {
                    line.push_back(text[i + 1] == L'r' ? L'\r' : L'\n');
                    ++i;
                } else {
                    line.push_back(c);
                }
                break;
            case State::Rest:
                lineEnds = c == L'\n';
                if (!lineEnds && !restNoted && (loneReturn || !IsQuietRest(c))) {
                    observe.OnIgnoredRest(fileLine, loneReturn);
                    restNoted = true;
                }
                break;
        }
        // Lines are counted by line feeds in every state, also one that ends a number field.
        if (c == L'\n') ++fileLine;
        // Expected moves one past the text just appended, so a line without digits lands on the
        // next index.
        if (lineEnds) {
            number = 0;
            digits = false;
            ++expected;
            state = State::Number;
        }
    }
    // A text field left open loses its text; an empty one (a blank last line) loses nothing.
    if ((state == State::Text && !line.empty()) || (state == State::Number && digits))
        observe.OnUnendedLastLine(fileLine);
    // True even when the last line was dropped; only a jump too far refuses the file.
    return true;
}

std::wstring LanguageFileName(const std::wstring& language) {
    return kLanguageFilePrefix + language + kLanguageFileExtension;
}

bool LanguageNameFromFileName(const std::wstring& fileName, std::wstring& language) {
    // For "Text - English.csv" the dash is found at 4, the name starts at 7 and ".csv" at 14,
    // giving "English"; searching from four after the dash needs a name of at least one character,
    // and the search is case-sensitive.
    const size_t dash = fileName.find(L" - ");
    if (dash == std::wstring::npos) return false;
    const size_t extension = fileName.find(kLanguageFileExtension, dash + 4);
    if (extension == std::wstring::npos) return false;
    language = fileName.substr(dash + 3, extension - (dash + 3));
    return true;
}

namespace {

// Walks a format as FormatLanguageLine fills it: "%%" is one "%", each "%s" a place.
template <typename Literal, typename Place>
void WalkLanguageFormat(const std::wstring& format, Literal literal, Place place) {
    for (size_t i = 0; i < format.size(); ++i) {
        const wchar_t c = format[i];
        const wchar_t next = i + 1 < format.size() ? format[i + 1] : L'\0';
        if (c == L'%' && next == L'%') {
            literal(L'%');
            ++i;
        } else if (c == L'%' && next == L's') {
            place();
            ++i;
        } else {
            literal(c);
        }
    }
}

}  // namespace

std::wstring FormatLanguageLine(const std::wstring& format, const std::wstring& argument) {
    std::wstring out;
    bool filled = false;
    WalkLanguageFormat(
        format, [&](wchar_t c) { out.push_back(c); },
        [&] {
            // Only the first place takes the argument: "%s of %s" with "A" gives "A of %s".
            out += filled ? std::wstring(L"%s") : argument;
            filled = true;
        });
    return out;
}

size_t CountLanguageLineArguments(const std::wstring& format) {
    size_t count = 0;
    WalkLanguageFormat(
        format, [](wchar_t) {}, [&] { ++count; });
    return count;
}
