/*
 * Plain text helpers: trimming, ASCII upper case, prefix and suffix tests, and UTF-8 to UTF-16 in
 * both directions. Utf8ToWide turns each byte that starts no valid sequence into U+FFFD and goes
 * on, while ReadUtf8CodePoint only reports failure. WideToUtf8 joins surrogate pairs and encodes
 * each code point with AppendUtf8.
 */
#include "common/text.h"

#include <cwctype>

std::wstring TrimWhiteSpace(const std::wstring& text) {
    size_t begin = 0;
    while (begin < text.size() && std::iswspace(static_cast<wint_t>(text[begin]))) ++begin;
    size_t end = text.size();
    while (end > begin && std::iswspace(static_cast<wint_t>(text[end - 1]))) --end;
    // Text of white space only leaves begin equal to end, so the result is empty.
    return text.substr(begin, end - begin);
}

std::wstring ToUpperAscii(std::wstring text) {
    for (wchar_t& c : text) {
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    return text;
}

bool StartsWith(const std::wstring& text, const std::wstring& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::wstring& text, const std::wstring& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::wstring Utf8ToWide(const std::string& text) {
    std::wstring out;
    // Each round decodes one sequence at i and moves on by its length; a bad lead or continuation
    // byte gives one U+FFFD and moves on one byte, so the next byte is read afresh.
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        unsigned codePoint = 0xFFFD;
        size_t length = 1;
        if (lead < 0x80) {
            codePoint = lead;
        } else if ((lead >> 5) == 0x6) {
            length = 2;
        } else if ((lead >> 4) == 0xE) {
            length = 3;
        } else if ((lead >> 3) == 0x1E) {
            length = 4;
        }
        if (length > 1) {
            // A sequence cut off by the end of the text gives U+FFFD for its lead byte, and its
            // remaining bytes follow one at a time.
            if (i + length > text.size()) {
                length = 1;
            } else {
                // Keeps the lead's payload bits: 0xFF >> 3 = 0x1F for two bytes, 0x0F for three,
                // 0x07 for four. Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
                codePoint = lead & (0xFF >> (length + 1));
                for (size_t k = 1; k < length; ++k) {
                    const unsigned char next = static_cast<unsigned char>(text[i + k]);
                    if ((next >> 6) != 0x2) {
                        codePoint = 0xFFFD;
                        length = 1;
                        break;
                    }
                    codePoint = (codePoint << 6) | (next & 0x3F);
                }
            }
        }
        // Above U+FFFF a surrogate pair is written: U+1F600 less 0x10000 is 0xF600, giving 0xD83D
        // and 0xDE00.
        if (codePoint >= 0x10000 && codePoint <= 0x10FFFF) {
            codePoint -= 0x10000;
            out.push_back(static_cast<wchar_t>(0xD800 + (codePoint >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + (codePoint & 0x3FF)));
        } else {
            // A four-byte form can reach 0x1FFFFF; anything above U+10FFFF becomes U+FFFD.
            out.push_back(static_cast<wchar_t>(codePoint > 0x10FFFF ? 0xFFFD : codePoint));
        }
        i += length;
    }
    return out;
}

void AppendUtf8(char32_t codePoint, std::string& out) {
    // The shortest form by range: below 0x80 one byte, below 0x800 two (0xE9 gives C3 A9), below
    // 0x10000 three, else four.
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

std::string WideToUtf8(const std::wstring& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // The mask keeps 16 bits, since wchar_t is wider on Linux.
        unsigned codePoint = static_cast<unsigned>(text[i]) & 0xFFFF;
        // A high surrogate joins only with a low one right after it; an unpaired surrogate is
        // encoded alone as three bytes.
        if (codePoint >= 0xD800 && codePoint < 0xDC00 && i + 1 < text.size()) {
            const unsigned low = static_cast<unsigned>(text[i + 1]) & 0xFFFF;
            if (low >= 0xDC00 && low < 0xE000) {
                codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        AppendUtf8(static_cast<char32_t>(codePoint), out);
    }
    return out;
}

bool ReadUtf8CodePoint(const std::string& bytes, std::size_t at, char32_t& codePoint,
                       std::size_t& length) {
    // On false, codePoint and length may already hold values from the bytes read so far.
    if (at >= bytes.size()) return false;
    const unsigned char lead = static_cast<unsigned char>(bytes[at]);
    char32_t least = 0;
    if (lead < 0x80) {
        length = 1;
        codePoint = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
        least = 0x10000;
    } else {
        return false;
    }
    // Cannot underflow, since at < size was checked above.
    if (bytes.size() - at < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = static_cast<unsigned char>(bytes[at + k]);
        if ((next & 0xC0) != 0x80) return false;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // least refuses overlong forms: C0 80 decodes to 0, which is below 0x80, and fails.
    return codePoint >= least && codePoint <= 0x10FFFF &&
           !(codePoint >= 0xD800 && codePoint < 0xE000);
}
