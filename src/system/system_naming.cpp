/*
 * Turns the platform's version record and the processor identification values into the names the
 * program shows. OperatingSystemName picks a base name by platform id, then by major and minor
 * version and, for NT 6, by workstation or server, and then adds a suffix made from the
 * service-pack text. ProcessorNameFromIdentification returns a foreign vendor word as it stands.
 * For the two known vendors it splits the leaf-1 EAX value into family, model and type and looks
 * the first two up in tables for that vendor. None of the functions keeps any state.
 */
#include "system/system_naming.h"

#include "common/text.h"

namespace {
// Values of the record's platformId field; any other value is named "Unknown" followed by its
// number.
constexpr uint32_t kPlatformWin32s = 0;
constexpr uint32_t kPlatformWindows = 1;
constexpr uint32_t kPlatformNt = 2;
// A productType of 1 picks the workstation names for NT 6.0 and 6.1; any other value picks the
// server names.
constexpr uint8_t kNtWorkstation = 1;

// "%d.%d" of the version fields, as decimal integers.
std::wstring VersionNumbers(const OsVersionFields& version) {
    return DecimalText(version.majorVersion) + L"." + DecimalText(version.minorVersion);
}

std::wstring WindowsName(const OsVersionFields& version) {
    // Only the minor version tells these apart; the numbers appear only in the unknown case.
    switch (version.minorVersion) {
        case 0:
            return L"Windows 95";
        case 10:
            return L"Windows 98";
        case 90:
            return L"Windows Me";
        default:
            return L"Unknown Windows " + VersionNumbers(version);
    }
}

std::wstring NtName(const OsVersionFields& version, bool serverR2) {
    const bool workstation = version.productType == kNtWorkstation;
    // Major 3 and 4 ignore the minor version. Major 5 and 6 break out to the unknown text when
    // their minor version has no name, and so does any other major: major 6 minor 2 gives "Unknown
    // NT version 6.2".
    switch (version.majorVersion) {
        case 3:
            return L"Windows NT 3.51";
        case 4:
            return L"Windows NT 4.0";
        case 5:
            if (version.minorVersion == 0) return L"Windows 2k";
            if (version.minorVersion == 1) return L"Windows XP";
            if (version.minorVersion == 2) {
                // serverR2 is read only here; every other version ignores it.
                return serverR2 ? L"Windows Server 2003 R2" : L"Windows Server 2003";
            }
            break;
        case 6:
            if (version.minorVersion == 0)
                return workstation ? L"Windows Vista" : L"Windows Server 2008";
            if (version.minorVersion == 1) {
                return workstation ? L"Windows 7" : L"Windows Server 2008 R2";
            }
            break;
        default:
            break;
    }
    return L"Unknown NT version " + VersionNumbers(version);
}

std::wstring BaseName(const OsVersionFields& version, bool serverR2) {
    switch (version.platformId) {
        case kPlatformWin32s:
            return L"Win32s on Windows 3.1";
        case kPlatformWindows:
            return WindowsName(version);
        case kPlatformNt:
            return NtName(version, serverR2);
        default:
            return L"Unknown " + DecimalText(version.platformId);
    }
}

// Family texts by model 0 to 10; models 11 to 15 have none.
const wchar_t* const kIntelFamily5[] = {L"P5 Prototyp", L"Pentium", L"Pentium", L"Pentium (486 OD)",
                                        L"Pentium MMX"};
const wchar_t* const kIntelFamily6[] = {
    L"P6 Prototyp", L"Pentium Pro", L"",          L"Pentium II", L"", L"Pentium II", L"Celeron A",
    L"Pentium III", L"Pentium III", L"Pentium M", L"Xeon"};
const wchar_t* const kAmdFamily5[] = {L"K5/M0", L"K5/M1", L"K5/M2", L"K5/M3", L"",
                                      L"",      L"K6/M6", L"K6/M7", L"K6-2",  L"K6-3"};
const wchar_t* const kAmdFamily6[] = {L"",
                                      L"Athlon/M1",
                                      L"Athlon/M2",
                                      L"Duron/M3",
                                      L"Athlon/M4",
                                      L"",
                                      L"Athlon MP/XP/Duron, M6",
                                      L"Duron/M7"};

// Bounds the lookup by the table's own length, so a model past the last entry gives an empty text
// instead of a read beyond the array. For example, model 5 in the five-entry Intel family-5 table
// gives an empty text.
template <size_t N>
const wchar_t* ModelText(const wchar_t* const (&table)[N], uint32_t model) {
    return model < N ? table[model] : L"";
}

std::wstring IntelFamilyText(uint32_t family, uint32_t model) {
    switch (family) {
        case 4:
            return L"80486";
        case 5:
            return ModelText(kIntelFamily5, model);
        case 6:
            return ModelText(kIntelFamily6, model);
        case 15:
            // Of family 15, only model 0 has a name.
            return model == 0 ? L"Pentium 4" : L"";
        default:
            return L"";
    }
}

std::wstring IntelTypeText(uint32_t type) {
    if (type == 1) return L" Overdrive";
    if (type == 2) return L" Dual";
    return L"";
}

std::wstring AmdFamilyText(uint32_t family, uint32_t model) {
    switch (family) {
        case 4:
            // Family 4 models 14 and 15 are named 5x86; models 0 to 13 are named 486.
            return model > 13 ? L"5x86" : L"486";
        case 5:
            return ModelText(kAmdFamily5, model);
        case 6:
            return ModelText(kAmdFamily6, model);
        default:
            return L"";
    }
}

// The vendor word as 8-bit characters widened; it ends at a zero byte, as the
// register contents would as a C string.
std::wstring WidenVendor(const std::string& vendor) {
    std::wstring wide;
    for (char c : vendor) {
        // Stops at the first zero byte even when the string holds more. Each byte becomes one
        // character from 0 to 255, so no code-page conversion takes place.
        if (c == '\0') break;
        wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    }
    return wide;
}
}  // namespace

std::wstring OperatingSystemName(const OsVersionFields& version, bool serverR2) {
    std::wstring name = BaseName(version, serverR2);
    // The one-letter marks must match exactly, blanks included: a 98 record with " A " gives
    // "Windows 98 Second Edition". Any other non-empty text is appended after a blank, and an
    // empty one adds nothing.
    if (version.servicePack == L" C ") {
        name += L" OSR2";
    } else if (version.servicePack == L" A ") {
        name += L" Second Edition";
    } else if (!version.servicePack.empty()) {
        name += L" " + version.servicePack;
    }
    return name;
}

std::wstring ProcessorArchitectureName(uint16_t architecture) {
    switch (architecture) {
        case 0:
            return L"";  // Intel: the caller asks for the processor name instead
        case 1:
            return L"Mips";
        case 2:
            return L"Alpha";
        case 3:
            return L"PPC";
        case 4:
            return L"SHX";
        case 5:
            return L"ARM";
        case 6:
            return L"Intel64";
        case 7:
            return L"Alpha64";
        default:
            return L"Unknown";
    }
}

std::wstring ProcessorNameFromIdentification(const std::string& vendor, bool hasLeaf1,
                                             uint32_t leaf1Eax) {
    const bool intel = vendor == "GenuineIntel";
    const bool amd = vendor == "AuthenticAMD";
    // The vendor is compared as a whole string. Any other word, an empty one included, comes back
    // widened, with no family or model.
    if (!intel && !amd) return WidenVendor(vendor);
    // Without leaf 1 family and model are unknown: the maker's name alone, with no
    // blank left dangling after it.
    if (!hasLeaf1) return intel ? L"Intel" : L"AMD";

    // Model and family are four bits each and type is two, taken below any extended bits. For
    // example, EAX 0x673 gives model 7, family 6 and type 0, which makes "Intel Pentium III".
    const uint32_t model = (leaf1Eax >> 4) & 0xF;
    const uint32_t family = (leaf1Eax >> 8) & 0xF;
    const uint32_t type = (leaf1Eax >> 12) & 0x3;
    if (intel) return L"Intel " + IntelFamilyText(family, model) + IntelTypeText(type);
    // AMD names get no type suffix.
    return L"AMD " + AmdFamilyText(family, model);
}
