#include "system/system_information.h"

#include <cpuid.h>

#include <cstring>
#include <iterator>

#include "common/registry_string.h"
#include "common/win_handles.h"
#include "system/system_naming.h"

namespace {
constexpr UINT kSystemFolderChars = 261;
constexpr DWORD kVersionRecordSize = 284;
constexpr DWORD kIdentifierBytes = 520;
constexpr wchar_t kEnvironmentKey[] =
    L"System\\CurrentControlSet\\Control\\Session Manager\\Environment";
constexpr wchar_t kProcessorIdentifier[] = L"PROCESSOR_IDENTIFIER";

static_assert(sizeof(OSVERSIONINFOEXW) == kVersionRecordSize, "the extended version record");
static_assert(sizeof(SystemInformation::systemFolder) / sizeof(wchar_t) == kSystemFolderChars);

// Text of a fixed character array that need not end in a zero.
std::wstring BoundedText(const wchar_t* text, size_t capacity) {
    size_t length = 0;
    while (length < capacity && text[length] != L'\0') ++length;
    return std::wstring(text, length);
}
}  // namespace

bool ReadSystemFolder(SystemInformation& info) {
    const UINT length = GetSystemDirectoryW(info.systemFolder, kSystemFolderChars);
    if (length == 0 || length > kSystemFolderChars) {
        // The buffer's contents are undefined after a failure: the kept text is empty.
        info.systemFolder[0] = L'\0';
        return length == 0;
    }
    info.systemFolder[kSystemFolderChars - 1] = L'\0';
    return true;
}

bool ReadOperatingSystemName(SystemInformation& info) {
    info.version = OSVERSIONINFOEXW{};
    info.version.dwOSVersionInfoSize = kVersionRecordSize;
    info.operatingSystemName.clear();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // The version as the program sees it (compatibility layers included) is what the
    // install procedure's list of supported systems is about.
    const BOOL ok = GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info.version));
#pragma GCC diagnostic pop
    if (!ok) return false;

    OsVersionFields fields;
    fields.platformId = info.version.dwPlatformId;
    fields.majorVersion = info.version.dwMajorVersion;
    fields.minorVersion = info.version.dwMinorVersion;
    fields.servicePack =
        BoundedText(info.version.szCSDVersion, std::size(info.version.szCSDVersion));
    fields.productType = info.version.wProductType;
    info.operatingSystemName = OperatingSystemName(fields, GetSystemMetrics(SM_SERVERR2) != 0);
    return true;
}

std::wstring ReadProcessorText(SystemInformation& info) {
    GetSystemInfo(&info.system);
    const WORD architecture = info.system.wProcessorArchitecture;
    if (architecture == PROCESSOR_ARCHITECTURE_INTEL) return ReadProcessorName();
    return ProcessorArchitectureName(architecture);
}

bool ReadProcessorIdentifier(HKEY root, const wchar_t* subKey, std::wstring& name) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, subKey, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return false;
    const UniqueRegistryKey key(opened);

    // 520 bytes for the value; its type is not checked.
    return ReadBoundedRegistryString(key.get(), kProcessorIdentifier, kIdentifierBytes,
                                     RegistryValueType::Any, name);
}

std::wstring ProcessorNameFromCpuid() {
    // __get_cpuid_max tests the EFLAGS ID bit first and, without the instruction, gives
    // 0 and leaves the first vendor bytes untouched; every vendor word has some there.
    unsigned int firstVendorBytes = 0;
    if (__get_cpuid_max(0, &firstVendorBytes) == 0 && firstVendorBytes == 0) return L"Unknown";

    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    __cpuid(0, eax, ebx, ecx, edx);
    char vendor[12];
    std::memcpy(vendor, &ebx, 4);
    std::memcpy(vendor + 4, &edx, 4);
    std::memcpy(vendor + 8, &ecx, 4);
    const bool hasLeaf1 = eax != 0;
    unsigned int leaf1Eax = 0;
    if (hasLeaf1) __cpuid(1, leaf1Eax, ebx, ecx, edx);
    return ProcessorNameFromIdentification(std::string(vendor, sizeof(vendor)), hasLeaf1, leaf1Eax);
}

std::wstring ReadProcessorName() {
    std::wstring name;
    if (ReadProcessorIdentifier(HKEY_LOCAL_MACHINE, kEnvironmentKey, name)) return name;
    return ProcessorNameFromCpuid();
}
