// Texts for comparing and for building expected messages.
#include <cwctype>

#include "harness.h"

namespace e2e {

// Each character is mapped by the C library's rules for the current locale.
std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

// Only a to z change; accented letters stay as they are.
std::wstring UpperAscii(std::wstring text) {
    for (wchar_t& c : text) {
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    return text;
}

// Only the first "%s" is replaced: FillIn(L"Cannot open %s.", L"a.txt") gives "Cannot open
// a.txt."; without one the format comes back unchanged.
std::wstring FillIn(const std::wstring& format, const std::wstring& argument) {
    std::wstring text = format;
    const size_t at = text.find(L"%s");
    if (at != std::wstring::npos) text.replace(at, 2, argument);
    return text;
}

}  // namespace e2e
