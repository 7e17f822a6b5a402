#include "common/log_line.h"

#include "common/text.h"

std::wstring StepLogLine(const std::wstring& what) {
    return L"step: " + what;
}

std::wstring MessageLogLine(size_t line, const std::wstring& text) {
    // A text that is no language line (a path left behind) has no number.
    if (line == 0) return L"message: " + text;
    return L"message " + DecimalText(static_cast<long long>(line)) + L": " + text;
}

std::string LogLineBytes(const std::wstring& line) {
    std::wstring oneLine = line;
    for (wchar_t& c : oneLine) {
        if (c == L'\r' || c == L'\n') c = L' ';
    }
    return WideToUtf8(oneLine) + "\r\n";
}
