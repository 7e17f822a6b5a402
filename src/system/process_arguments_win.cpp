/*
 * Wraps two platform calls, one splitting command-line text into arguments and one making a path
 * absolute, and gives an empty result whenever a call fails.
 */
#include "system/process_arguments.h"

#include <windows.h>

#include <shellapi.h>

#include <memory>

namespace {

struct LocalFreer {
    void operator()(wchar_t** block) const { LocalFree(block); }
};

}  // namespace

std::vector<std::wstring> SplitCommandLine(const std::wstring& commandLine) {
    std::vector<std::wstring> arguments;
    // An empty text would make the system return the program's own path instead.
    if (commandLine.empty()) return arguments;
    int count = 0;
    const std::unique_ptr<wchar_t*, LocalFreer> block(
        CommandLineToArgvW(commandLine.c_str(), &count));
    if (!block) return arguments;
    for (int i = 0; i < count; ++i) arguments.emplace_back(block.get()[i]);
    return arguments;
}

std::wstring GetFullPath(const std::wstring& path) {
    if (path.empty()) return path;
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return L"";
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    // A success returns the length without the terminating zero, which the first call counted; a
    // result of needed or more means the buffer was too small.
    if (length == 0 || length >= needed) return L"";
    full.resize(length);
    return full;
}
