/*
 * Rules of the install procedure that keep no state: a prefix test of the system's name, reading
 * REG_DWORD text as a number, the quoted uninstall command, and a scan of application entries for
 * shortcuts. The scan advances the description's own iteration, so it needs the description
 * non-const.
 */
#include "install/install_rules.h"

#include <cwctype>

#include "common/path_text.h"
#include "description/setup_description.h"

bool IsSupportedOperatingSystem(const std::wstring& name) {
    static const wchar_t* const kSupported[] = {
        L"Windows 98",          L"Windows Me",    L"Windows 2k",          L"Windows XP",
        L"Windows Server 2003", L"Windows Vista", L"Windows Server 2008", L"Windows 7",
    };
    for (const wchar_t* prefix : kSupported) {
        // A prefix match: "Windows XP Professional" counts, and a name shorter than a prefix never
        // matches it.
        if (name.compare(0, std::char_traits<wchar_t>::length(prefix), prefix) == 0) return true;
    }
    return false;
}

uint32_t ParseDwordData(const std::wstring& data) {
    size_t i = 0;
    while (i < data.size() && std::iswspace(static_cast<wint_t>(data[i]))) ++i;
    bool negative = false;
    if (i < data.size() && (data[i] == L'+' || data[i] == L'-')) {
        negative = data[i] == L'-';
        ++i;
    }
    // Accumulate with a ceiling just above the 32-bit range, so long digit runs cannot overflow.
    constexpr int64_t kCeiling = 2147483648LL;
    int64_t magnitude = 0;
    for (; i < data.size() && data[i] >= L'0' && data[i] <= L'9'; ++i) {
        magnitude = magnitude * 10 + (data[i] - L'0');
        if (magnitude > kCeiling) magnitude = kCeiling;
    }
    int64_t value = negative ? -magnitude : magnitude;
    if (value > 2147483647LL) value = 2147483647LL;
    // Negative values wrap through int32: "-5" gives 4294967291. "99999999999" clamps to
    // 2147483647 and "-99999999999" to 0x80000000. Reading stops at the first non-digit, so empty
    // text gives 0.
    return static_cast<uint32_t>(static_cast<int32_t>(value));
}

std::wstring BuildUninstallCommand(const std::wstring& installFolder,
                                   const std::wstring& setupFilename) {
    // The quotes keep a folder with spaces as one argument.
    return L"\"" + JoinPathAsWritten(installFolder, setupFilename) + L"\" -uninstall";
}

bool InstallMakesShortcuts(SetupDescription& description) {
    std::wstring path;
    std::wstring shortcut;
    for (bool more = description.GetFirstApplicationFile(path, shortcut); more;
         more = description.GetNextApplicationFile(path, shortcut)) {
        const InstallEntry entry = ReadInstallEntry(path, shortcut, true);
        if (entry.hasShortcut && !entry.removalOnly) return true;
    }
    return false;
}
