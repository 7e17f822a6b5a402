#include "description/ansi_text.h"

namespace {

// Windows-1252 at 0x80..0x9F; the five unassigned bytes map to the code point of the
// same number, as MultiByteToWideChar does. Every other byte is its own code point.
const wchar_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

std::wstring AnsiToWide(const std::string& text) {
    std::wstring out;
    out.reserve(text.size());
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        out.push_back(byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80]
                                                  : static_cast<wchar_t>(byte));
    }
    return out;
}

bool WideToAnsi(const std::wstring& text, std::string& out) {
    out.clear();
    out.reserve(text.size());
    for (const wchar_t c : text) {
        int byte = -1;
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            byte = static_cast<int>(c);
        } else {
            for (int i = 0; i < 32; ++i) {
                if (kHighControls[i] == c) byte = 0x80 + i;
            }
        }
        if (byte < 0) return false;
        out.push_back(static_cast<char>(byte));
    }
    return true;
}
