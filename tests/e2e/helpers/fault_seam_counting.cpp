// The fault seam of SetupFaulty.exe, the tests' setup program: it counts the changes that
// the install records and makes the one numbered SETUP_FAULT_AT fail (none when unset or
// 0), and writes the count so far to the file SETUP_FAULT_COUNT_FILE after each, so that a
// test learns how many changes a whole install makes. Setup.exe links fault_seam_none.cpp.
#include <windows.h>

#include <cwchar>
#include <string>

#include "record/fault_seam.h"

namespace {

long g_changes = 0;

std::wstring Environment(const wchar_t* name) {
    wchar_t value[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(value, length) : std::wstring();
}

}  // namespace

bool RecordKept() {
    return true;
}

bool InjectedFault() {
    ++g_changes;
    const std::wstring countFile = Environment(L"SETUP_FAULT_COUNT_FILE");
    if (!countFile.empty()) {
        const HANDLE file = CreateFileW(countFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            const std::string text = std::to_string(g_changes);
            DWORD written = 0;
            WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
            CloseHandle(file);
        }
    }
    const std::wstring at = Environment(L"SETUP_FAULT_AT");
    return !at.empty() && std::wcstol(at.c_str(), nullptr, 10) == g_changes;
}
