#include "language/language_file.h"

#include "common/text.h"

namespace {

bool IsSeparator(wchar_t c) {
    return c == L';' || c == L'\t' || c == L'\r' || c == L'\n';
}

bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

// A forward jump of more than this many line numbers makes the file invalid.
constexpr uint64_t kMaxMissingLines = 100;

}  // namespace

std::wstring DecodeLanguageBytes(const std::vector<unsigned char>& bytes) {
    std::wstring text;
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        text.reserve(bytes.size() / 2);
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            text.push_back(static_cast<wchar_t>(bytes[i] | (bytes[i + 1] << 8)));
        }
    } else {
        text.reserve(bytes.size());
        for (const unsigned char byte : bytes) text.push_back(static_cast<wchar_t>(byte));
    }
    return text;
}

bool ParseLanguageText(const std::wstring& text, LanguageTable& table, uint32_t& missingFrom) {
    enum class State { Number, Text, Rest };
    table.Clear();
    State state = State::Number;
    uint64_t expected = 0;  // one more than the index of the previous line's text
    uint32_t number = 0;    // saturates at the largest 32-bit value
    std::wstring line;

    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        bool lineEnds = false;
        switch (state) {
            case State::Number:
                if (IsDigit(c)) {
                    const uint64_t next = uint64_t{number} * 10 + static_cast<uint64_t>(c - L'0');
                    number = next > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(next);
                } else if (IsSeparator(c)) {
                    if (number > expected) {
                        if (number - expected > kMaxMissingLines) {
                            missingFrom = static_cast<uint32_t>(expected);
                            return false;
                        }
                        for (; expected < number; ++expected) table.Append(std::wstring());
                    }
                    line.clear();
                    state = State::Text;
                }
                break;
            case State::Text:
                if (IsSeparator(c)) {
                    table.Append(TrimWhiteSpace(line));
                    state = State::Rest;
                    lineEnds = c == L'\n';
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
                break;
        }
        if (lineEnds) {
            number = 0;
            ++expected;
            state = State::Number;
        }
    }
    return true;
}

bool LanguageNameFromFileName(const std::wstring& fileName, std::wstring& language) {
    const size_t dash = fileName.find(L" - ");
    if (dash == std::wstring::npos) return false;
    const size_t extension = fileName.find(L".csv", dash + 4);
    if (extension == std::wstring::npos) return false;
    language = fileName.substr(dash + 3, extension - (dash + 3));
    return true;
}

std::wstring FormatLanguageLine(const std::wstring& format, const std::wstring& argument) {
    std::wstring out;
    bool filled = false;
    for (size_t i = 0; i < format.size(); ++i) {
        const wchar_t c = format[i];
        const wchar_t next = i + 1 < format.size() ? format[i + 1] : L'\0';
        if (c == L'%' && next == L'%') {
            out.push_back(L'%');
            ++i;
        } else if (c == L'%' && next == L's' && !filled) {
            out += argument;
            filled = true;
            ++i;
        } else {
            out.push_back(c);
        }
    }
    return out;
}
