// What the dialog reads about the computer, kept for the install procedure's checks.
// Windows only.
#pragma once

#include <windows.h>

#include <string>

struct SystemInformation {
    wchar_t systemFolder[261] = {};  // empty until GetSystemDirectoryW succeeds
    OSVERSIONINFOEXW version = {};
    std::wstring operatingSystemName;  // empty when the version query failed
    SYSTEM_INFO system = {};
};

// GetSystemDirectoryW into info.systemFolder; true when the dialog's IDC_SYSTEM_FOLDER is
// to show it (also empty after a failed call), false when the answer did not fit (the
// field then keeps its template text and the kept text stays empty).
bool ReadSystemFolder(SystemInformation& info);
// GetVersionExW (284-byte record) and the naming; false when the query failed.
bool ReadOperatingSystemName(SystemInformation& info);
// GetSystemInfo and the processor text for IDC_PROCESSOR.
std::wstring ReadProcessorText(SystemInformation& info);
// PROCESSOR_IDENTIFIER from the registry, else the identification instruction.
std::wstring ReadProcessorName();

// The registry half of ReadProcessorName for any key: false when the key or the value
// is missing or the value is larger than 520 bytes.
bool ReadProcessorIdentifier(HKEY root, const wchar_t* subKey, std::wstring& name);
// The identification half: "Unknown" on a processor without the instruction.
std::wstring ProcessorNameFromCpuid();
