/*
 * Tests three naming functions by running tables of cases through them. OperatingSystemName turns
 * a platform number, a major and minor version, a product type, a service-pack text and a
 * server-R2 flag into a display name. ProcessorArchitectureName maps an architecture number to a
 * short name. ProcessorNameFromIdentification builds a processor name from a vendor word and the
 * leaf-1 EAX value. Each failing row prints its inputs so it can be found, and Eax builds EAX from
 * its fields so the rows read as family, model and type.
 */
#include "system/system_naming.h"

#include <gtest/gtest.h>

TEST(SystemNaming, OperatingSystemNameFollowsTheVersionTable) {
    struct Case {
        uint32_t platform, major, minor;
        uint8_t productType;
        bool serverR2;
        const wchar_t* servicePack;
        const wchar_t* expected;
    };
    // The row with 4294967295u, the largest uint32_t, shows that an unknown version prints as an
    // unsigned decimal number, not as a negative one.
    const Case cases[] = {
        {0, 3, 10, 0, false, L"", L"Win32s on Windows 3.1"},
        {1, 4, 0, 0, false, L"", L"Windows 95"},
        {1, 4, 0, 0, false, L" C ", L"Windows 95 OSR2"},
        {1, 4, 0, 0, false, L"C", L"Windows 95 C"},  // only the exact " C " is OSR2
        {1, 4, 10, 0, false, L"", L"Windows 98"},
        {1, 4, 10, 0, false, L" A ", L"Windows 98 Second Edition"},
        {1, 4, 90, 0, false, L"", L"Windows Me"},
        {1, 4, 20, 0, false, L"", L"Unknown Windows 4.20"},
        {1, 7, 3, 0, false, L" A ", L"Unknown Windows 7.3 Second Edition"},
        {2, 3, 51, 1, false, L"", L"Windows NT 3.51"},
        {2, 3, 0, 1, false, L"Service Pack 5", L"Windows NT 3.51 Service Pack 5"},
        {2, 4, 0, 1, false, L"Service Pack 6a", L"Windows NT 4.0 Service Pack 6a"},
        {2, 5, 0, 1, false, L"", L"Windows 2k"},
        {2, 5, 1, 1, false, L"Service Pack 3", L"Windows XP Service Pack 3"},
        {2, 5, 2, 3, false, L"", L"Windows Server 2003"},
        {2, 5, 2, 3, true, L"", L"Windows Server 2003 R2"},
        {2, 5, 3, 1, true, L"", L"Unknown NT version 5.3"},
        {2, 6, 0, 1, false, L"", L"Windows Vista"},
        {2, 6, 0, 3, false, L"", L"Windows Server 2008"},
        {2, 6, 0, 2, false, L"", L"Windows Server 2008"},  // domain controller
        {2, 6, 1, 1, false, L"Service Pack 1", L"Windows 7 Service Pack 1"},
        {2, 6, 1, 3, false, L"", L"Windows Server 2008 R2"},
        {2, 6, 1, 1, true, L"", L"Windows 7"},  // SM_SERVERR2 matters for 5.2 only
        {2, 6, 2, 1, false, L"", L"Unknown NT version 6.2"},
        {2, 10, 0, 1, false, L"", L"Unknown NT version 10.0"},
        {2, 2, 0, 1, false, L"", L"Unknown NT version 2.0"},
        {2, 4294967295u, 0, 1, false, L"", L"Unknown NT version 4294967295.0"},
        {3, 6, 1, 1, false, L"", L"Unknown 3"},
        {3, 6, 1, 1, false, L" C ", L"Unknown 3 OSR2"},
    };
    for (const Case& c : cases) {
        // OsVersionFields takes platform, major, minor, service pack, then product type, which is
        // not Case's order. Platform, major and minor share one type, so swapping them in either
        // struct would still compile and mismatch the rows.
        const OsVersionFields version{c.platform, c.major, c.minor, c.servicePack, c.productType};
        EXPECT_EQ(OperatingSystemName(version, c.serverR2), c.expected)
            << c.platform << " " << c.major << "." << c.minor << " type " << int(c.productType);
    }
}

// Numbers 1 to 7 each have a name. 8, 9 and 0xFFFF, the top of uint16_t, all fall back to
// "Unknown".
TEST(SystemNaming, ArchitectureNames) {
    const std::pair<uint16_t, const wchar_t*> cases[] = {
        {1, L"Mips"},    {2, L"Alpha"},   {3, L"PPC"},     {4, L"SHX"},     {5, L"ARM"},
        {6, L"Intel64"}, {7, L"Alpha64"}, {8, L"Unknown"}, {9, L"Unknown"}, {0xFFFF, L"Unknown"},
    };
    for (const auto& [architecture, expected] : cases) {
        EXPECT_EQ(ProcessorArchitectureName(architecture), expected) << architecture;
    }
}

// Leaf-1 EAX from its fields: model bits 4-7, family 8-11, type 12-13.
constexpr uint32_t Eax(uint32_t family, uint32_t model, uint32_t type = 0) {
    // Stepping bits 0-3 stay zero. For example, Eax(6, 10) is 0x600 | 0xA0 = 0x6A0, and Eax(5, 4,
    // 1) is 0x1000 | 0x500 | 0x40 = 0x1540.
    return (type << 12) | (family << 8) | (model << 4);
}

// Only the exact words "GenuineIntel" and "AuthenticAMD" map to "Intel" or "AMD". With leaf 1
// present, a blank and the model's name follow, and an unlisted model leaves just the trailing
// blank. Intel rows add " Overdrive" for type 1 and " Dual" for type 2; so Eax(7, 0, 1) gives
// "Intel  Overdrive" with two blanks. Any other vendor word comes back as it is.
TEST(SystemNaming, ProcessorNameFollowsTheModelTables) {
    struct Case {
        const char* vendor;
        bool hasLeaf1;
        uint32_t eax;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {"GenuineIntel", true, Eax(4, 8), L"Intel 80486"},
        {"GenuineIntel", true, Eax(5, 0), L"Intel P5 Prototyp"},
        {"GenuineIntel", true, Eax(5, 1), L"Intel Pentium"},
        {"GenuineIntel", true, Eax(5, 2), L"Intel Pentium"},
        {"GenuineIntel", true, Eax(5, 3), L"Intel Pentium (486 OD)"},
        {"GenuineIntel", true, Eax(5, 4, 1), L"Intel Pentium MMX Overdrive"},
        {"GenuineIntel", true, Eax(5, 5), L"Intel "},
        {"GenuineIntel", true, Eax(6, 0), L"Intel P6 Prototyp"},
        {"GenuineIntel", true, Eax(6, 1, 2), L"Intel Pentium Pro Dual"},
        {"GenuineIntel", true, Eax(6, 2), L"Intel "},
        {"GenuineIntel", true, Eax(6, 3), L"Intel Pentium II"},
        {"GenuineIntel", true, Eax(6, 4), L"Intel "},
        {"GenuineIntel", true, Eax(6, 5), L"Intel Pentium II"},
        {"GenuineIntel", true, Eax(6, 6), L"Intel Celeron A"},
        {"GenuineIntel", true, Eax(6, 7), L"Intel Pentium III"},
        {"GenuineIntel", true, Eax(6, 8, 3), L"Intel Pentium III"},  // type 3: no suffix
        {"GenuineIntel", true, Eax(6, 9), L"Intel Pentium M"},
        {"GenuineIntel", true, Eax(6, 10), L"Intel Xeon"},
        {"GenuineIntel", true, Eax(6, 11), L"Intel "},
        {"GenuineIntel", true, Eax(6, 15), L"Intel "},
        {"GenuineIntel", true, Eax(15, 0), L"Intel Pentium 4"},
        {"GenuineIntel", true, Eax(15, 2), L"Intel "},
        {"GenuineIntel", true, Eax(7, 0, 1), L"Intel  Overdrive"},
        // Stepping, extended model and extended family bits play no part.
        {"GenuineIntel", true, 0x0FF00000u | Eax(6, 10) | 0xF, L"Intel Xeon"},
        {"AuthenticAMD", true, Eax(4, 13), L"AMD 486"},
        {"AuthenticAMD", true, Eax(4, 14), L"AMD 5x86"},
        {"AuthenticAMD", true, Eax(5, 0), L"AMD K5/M0"},
        {"AuthenticAMD", true, Eax(5, 1), L"AMD K5/M1"},
        {"AuthenticAMD", true, Eax(5, 2), L"AMD K5/M2"},
        {"AuthenticAMD", true, Eax(5, 3), L"AMD K5/M3"},
        {"AuthenticAMD", true, Eax(5, 4), L"AMD "},
        {"AuthenticAMD", true, Eax(5, 6), L"AMD K6/M6"},
        {"AuthenticAMD", true, Eax(5, 7), L"AMD K6/M7"},
        {"AuthenticAMD", true, Eax(5, 8), L"AMD K6-2"},
        {"AuthenticAMD", true, Eax(5, 9), L"AMD K6-3"},
        {"AuthenticAMD", true, Eax(5, 10), L"AMD "},
        {"AuthenticAMD", true, Eax(6, 0), L"AMD "},
        {"AuthenticAMD", true, Eax(6, 1), L"AMD Athlon/M1"},
        {"AuthenticAMD", true, Eax(6, 2), L"AMD Athlon/M2"},
        {"AuthenticAMD", true, Eax(6, 3), L"AMD Duron/M3"},
        {"AuthenticAMD", true, Eax(6, 4), L"AMD Athlon/M4"},
        {"AuthenticAMD", true, Eax(6, 5), L"AMD "},
        {"AuthenticAMD", true, Eax(6, 6, 2), L"AMD Athlon MP/XP/Duron, M6"},  // no type suffix
        {"AuthenticAMD", true, Eax(6, 7), L"AMD Duron/M7"},
        {"AuthenticAMD", true, Eax(6, 8), L"AMD "},
        {"AuthenticAMD", true, Eax(15, 0), L"AMD "},
        {"CyrixInstead", true, Eax(5, 4), L"CyrixInstead"},
        {"genuineintel", true, Eax(6, 10), L"genuineintel"},  // exact, case-sensitive
        {"GenuineIntel", false, 0, L"Intel"},
        {"AuthenticAMD", false, Eax(6, 1), L"AMD"},  // EAX without leaf 1 is not looked at
        {"CentaurHauls", false, 0, L"CentaurHauls"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProcessorNameFromIdentification(c.vendor, c.hasLeaf1, c.eax), c.expected)
            << c.vendor << " leaf1=" << c.hasLeaf1 << " eax=" << std::hex << c.eax;
    }
}

// The vendor word is twelve bytes that may hold zeros. The name stops at the first zero byte, even
// when leaf 1 is present and EAX is zero.
TEST(SystemNaming, VendorWordEndsAtItsFirstZeroByte) {
    // The explicit length 12 is needed because a std::string built from the literal alone would
    // already stop at the embedded zero, and the test would then prove nothing.
    EXPECT_EQ(ProcessorNameFromIdentification(std::string("Virt\0ualCPU!", 12), true, 0), L"Virt");
    EXPECT_EQ(ProcessorNameFromIdentification(std::string(12, '\0'), true, 0), L"");
    // Each byte becomes the wide character of the same value, so 0xC4 turns into U+00C4 and is not
    // sign-extended from a signed char.
    const std::string latin1Vendor = std::string(1, '\xC4') + "bcdefghijkl";
    EXPECT_EQ(ProcessorNameFromIdentification(latin1Vendor, false, 0),
              L"\u00C4bcdefghijkl");  // 8-bit characters widened
}
