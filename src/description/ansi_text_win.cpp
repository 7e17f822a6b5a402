/*
 * Converts between the system's ANSI code page and UTF-16 in two calls each: the first measures
 * the size needed, the second converts into a buffer of that size.
 */
#include <windows.h>

#include <climits>

#include "description/ansi_text.h"

std::wstring AnsiToWide(const std::string& text) {
    // The conversion takes an int length, so text beyond INT_MAX gives empty text, as empty input
    // does.
    if (text.empty() || text.size() > INT_MAX) return std::wstring();
    const int length = static_cast<int>(text.size());
    const int needed = MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
    if (needed <= 0) return std::wstring();
    std::wstring out(static_cast<size_t>(needed), L'\0');
    const int written = MultiByteToWideChar(CP_ACP, 0, text.data(), length, &out[0], needed);
    // A failed second call leaves empty text rather than the zeroed buffer.
    out.resize(written > 0 ? static_cast<size_t>(written) : 0);
    return out;
}

bool WideToAnsi(const std::wstring& text, std::string& out) {
    out.clear();
    if (text.empty()) return true;
    if (text.size() > INT_MAX) return false;
    const int length = static_cast<int>(text.size());
    BOOL usedDefault = FALSE;
    const int needed =
        WideCharToMultiByte(CP_ACP, 0, text.data(), length, nullptr, 0, nullptr, &usedDefault);
    // usedDefault reports a character the code page cannot hold; such text is refused rather than
    // written with a substitute.
    if (needed <= 0 || usedDefault) return false;
    out.assign(static_cast<size_t>(needed), '\0');
    // True only when the second call writes exactly the measured count.
    return WideCharToMultiByte(CP_ACP, 0, text.data(), length, &out[0], needed, nullptr, nullptr) ==
           needed;
}
