// The PE reader and the post-link step of the build (tools/pe): a small PE32 image made
// here, every way the step refuses a structure, and, in the Windows build, the real
// Setup.exe as shipped: its load configuration, DependentLoadFlags, ASLR, NX, the
// checksum as Windows computes it, and imports that the system resolves from System32
// alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <imagehlp.h>
#endif

#include "pe_image.h"

namespace {

constexpr uint32_t kImageBase = 0x400000;
constexpr uint32_t kSectionRva = 0x1000;
constexpr size_t kSectionFileOffset = 0x200;
constexpr uint32_t kLoadConfigRva = 0x1180;
constexpr size_t kOptionalHeader = 0x58;

void Put16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value) {
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void Put32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A PE32 image of one 512-byte section at RVA 0x1000 that holds an import directory
// naming KERNEL32.dll and, at 0x1180, a load configuration of `configSize` bytes with
// DependentLoadFlags set; its load-configuration directory is empty, as ld leaves it.
std::vector<uint8_t> SmallImage(uint32_t configSize = 72) {
    std::vector<uint8_t> bytes(0x400, 0);
    bytes[0] = 'M';
    bytes[1] = 'Z';
    Put32(bytes, 0x3C, 0x40);
    std::memcpy(&bytes[0x40], "PE\0\0", 4);
    Put16(bytes, 0x44, 0x14C);  // i386
    Put16(bytes, 0x46, 1);      // one section
    Put16(bytes, 0x54, 224);    // optional header with 16 directories
    Put16(bytes, kOptionalHeader, 0x10B);
    Put32(bytes, kOptionalHeader + 28, kImageBase);
    Put16(bytes, kOptionalHeader + 70, pe::kDynamicBase | pe::kNxCompatible);
    Put32(bytes, kOptionalHeader + 92, 16);
    Put32(bytes, kOptionalHeader + 96 + 8 * pe::kImportDirectory, kSectionRva);
    Put32(bytes, kOptionalHeader + 96 + 8 * pe::kImportDirectory + 4, 40);
    const size_t section = kOptionalHeader + 224;
    std::memcpy(&bytes[section], ".rdata", 6);
    Put32(bytes, section + 8, 0x200);
    Put32(bytes, section + 12, kSectionRva);
    Put32(bytes, section + 16, 0x200);
    Put32(bytes, section + 20, kSectionFileOffset);
    // Import descriptor: the name at RVA 0x1100, a first thunk; then the closing entry.
    Put32(bytes, kSectionFileOffset + 12, 0x1100);
    Put32(bytes, kSectionFileOffset + 16, 0x1140);
    std::memcpy(&bytes[kSectionFileOffset + 0x100], "KERNEL32.dll", 12);
    const size_t config = kSectionFileOffset + (kLoadConfigRva - kSectionRva);
    Put32(bytes, config, configSize);
    Put16(bytes, config + pe::kLoadConfigDependentLoadFlags, pe::kSearchSystem32);
    return bytes;
}

const char kMap[] =
    ".rdata          0x00401000      0x200\n"
    " .rdata$_load_config_used\n"
    "                0x00401180       0x48 CMakeFiles/Setup.dir/src/app/load_config_win.cpp.obj\n"
    "                0x00401180                _load_config_used\n"
    "                0x004011d0                _load_config_used_elsewhere\n";

TEST(PeImage, ReadsTheHeadersAndTheImports) {
    pe::Image image;
    std::string error;
    ASSERT_TRUE(image.Parse(SmallImage(), error)) << error;
    EXPECT_EQ(image.ImageBase(), kImageBase);
    EXPECT_EQ(image.DllCharacteristics(), pe::kDynamicBase | pe::kNxCompatible);
    std::vector<std::string> imports;
    ASSERT_TRUE(image.ImportedDlls(imports));
    EXPECT_EQ(imports, std::vector<std::string>{"KERNEL32.dll"});
    std::vector<uint8_t> config;
    EXPECT_FALSE(image.LoadConfig(config));
}

TEST(PeImage, FindsTheStructureInTheLinkMapByItsWholeName) {
    uint32_t address = 0;
    ASSERT_TRUE(pe::FindMapSymbol(kMap, "_load_config_used", address));
    EXPECT_EQ(address, 0x401180u);
    EXPECT_FALSE(pe::FindMapSymbol(kMap, "_tls_used", address));
    EXPECT_FALSE(pe::FindMapSymbol("                0xZZ                _load_config_used\n",
                                   "_load_config_used", address));
}

TEST(PeImage, FillsTheLoadConfigurationDirectoryAndTheChecksum) {
    pe::Image image;
    std::string error;
    ASSERT_TRUE(image.Parse(SmallImage(), error)) << error;
    ASSERT_TRUE(pe::FillLoadConfigDirectory(image, kImageBase + kLoadConfigRva, error)) << error;
    EXPECT_EQ(image.Directory(pe::kLoadConfigDirectory).rva, kLoadConfigRva);
    EXPECT_EQ(image.Directory(pe::kLoadConfigDirectory).size, 72u);
    std::vector<uint8_t> config;
    ASSERT_TRUE(image.LoadConfig(config));
    ASSERT_EQ(config.size(), 72u);
    EXPECT_EQ(config[pe::kLoadConfigDependentLoadFlags] | config[pe::kLoadConfigDependentLoadFlags + 1] << 8,
              pe::kSearchSystem32);
    EXPECT_NE(image.CheckSum(), 0u);
    EXPECT_EQ(image.CheckSum(), image.ComputeCheckSum());

    // Run again on its own output (a rebuild without a new link): the same bytes.
    const std::vector<uint8_t> once = image.Bytes();
    ASSERT_TRUE(pe::FillLoadConfigDirectory(image, kImageBase + kLoadConfigRva, error)) << error;
    EXPECT_EQ(image.Bytes(), once);
}

TEST(PeImage, RefusesAStructureItCannotUse) {
    struct Case {
        const char* what;
        uint32_t configSize;
        uint32_t address;
    };
    const Case cases[] = {
        {"below the image base", 72, 0x1180},
        {"outside every section", 72, kImageBase + 0x3000},
        {"a Size short of DependentLoadFlags", 54, kImageBase + kLoadConfigRva},
        {"a Size running past the section", 0x100, kImageBase + kLoadConfigRva},
    };
    for (const Case& c : cases) {
        pe::Image image;
        std::string error;
        ASSERT_TRUE(image.Parse(SmallImage(c.configSize), error)) << error;
        const std::vector<uint8_t> before = image.Bytes();
        EXPECT_FALSE(pe::FillLoadConfigDirectory(image, c.address, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(image.Bytes(), before) << c.what << ": changed although refused";
    }
}

TEST(PeImage, RefusesFilesThatAreNoPe32Image) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    std::vector<uint8_t> bytes = SmallImage();
    bytes[0] = 'X';
    cases.push_back({"no MZ", bytes});
    bytes = SmallImage();
    Put32(bytes, 0x3C, 0xFFFFFFF0);
    cases.push_back({"PE header beyond the end", bytes});
    bytes = SmallImage();
    Put16(bytes, kOptionalHeader, 0x20B);
    cases.push_back({"PE32+", bytes});
    bytes = SmallImage();
    Put32(bytes, kOptionalHeader + 92, 1000);
    cases.push_back({"more directories than the header holds", bytes});
    bytes = SmallImage();
    Put16(bytes, 0x46, 60);
    cases.push_back({"a section table past the end", bytes});
    bytes = SmallImage();
    bytes.resize(0x150);
    cases.push_back({"cut inside the section table", bytes});
    for (const Case& c : cases) {
        pe::Image image;
        std::string error;
        EXPECT_FALSE(image.Parse(c.bytes, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // Imports whose name lies outside the file are refused, not read past the end.
    bytes = SmallImage();
    Put32(bytes, kSectionFileOffset + 12, 0x9000);
    pe::Image image;
    std::string error;
    ASSERT_TRUE(image.Parse(bytes, error));
    std::vector<std::string> imports;
    EXPECT_FALSE(image.ImportedDlls(imports));
}

#ifdef SETUP_PROGRAM_EXE
// DLLs that every supported Windows (7 and later) maps from System32 whatever the
// search order: the KnownDLLs they share.
const char* const kKnownDlls[] = {
    "advapi32.dll", "clbcatq.dll", "comdlg32.dll", "gdi32.dll",   "imagehlp.dll", "imm32.dll",
    "kernel32.dll", "msctf.dll",   "msvcrt.dll",   "normaliz.dll", "nsi.dll",     "ole32.dll",
    "oleaut32.dll", "psapi.dll",   "rpcrt4.dll",   "sechost.dll", "setupapi.dll", "shell32.dll",
    "shlwapi.dll",  "user32.dll",  "wldap32.dll",  "ws2_32.dll",
};

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

TEST(SetupProgram, LoadsItsDllsFromSystem32Alone) {
    std::ifstream file(SETUP_PROGRAM_EXE, std::ios::binary);
    ASSERT_TRUE(file) << "cannot read " << SETUP_PROGRAM_EXE;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    pe::Image image;
    std::string error;
    ASSERT_TRUE(image.Parse(bytes, error)) << error;

    EXPECT_TRUE(image.DllCharacteristics() & pe::kDynamicBase) << "no ASLR";
    EXPECT_TRUE(image.DllCharacteristics() & pe::kNxCompatible) << "no NX";

    std::vector<uint8_t> config;
    ASSERT_TRUE(image.LoadConfig(config)) << "no load-configuration directory";
    ASSERT_GE(config.size(), 72u);
    const uint32_t structSize = config[0] | config[1] << 8 | config[2] << 16 | config[3] << 24;
    EXPECT_EQ(structSize, image.Directory(pe::kLoadConfigDirectory).size);
    EXPECT_EQ(config[pe::kLoadConfigDependentLoadFlags] | config[pe::kLoadConfigDependentLoadFlags + 1] << 8,
              pe::kSearchSystem32);
    // No SafeSEH table: the system then accepts the handlers of the image as before.
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(config[pe::kLoadConfigSeHandlerTable + i], 0);

    // The checksum as the system computes it.
    DWORD header = 0, computed = 0;
    ASSERT_NE(CheckSumMappedFile(bytes.data(), static_cast<DWORD>(bytes.size()), &header, &computed),
              nullptr);
    EXPECT_EQ(header, computed);
    EXPECT_EQ(image.CheckSum(), computed);

    // Every import is a KnownDLL, or comctl32, which the manifest binds side by side.
    std::vector<std::string> imports;
    ASSERT_TRUE(image.ImportedDlls(imports));
    ASSERT_FALSE(imports.empty());
    for (const std::string& name : imports) {
        const std::string lower = Lower(name);
        const bool known = std::find_if(std::begin(kKnownDlls), std::end(kKnownDlls),
                                        [&](const char* dll) { return lower == dll; }) !=
                           std::end(kKnownDlls);
        EXPECT_TRUE(known || lower == "comctl32.dll") << name << " is no KnownDLL";
    }
    const HMODULE program = LoadLibraryExA(SETUP_PROGRAM_EXE, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr);
    const HRSRC resource = FindResourceA(program, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    ASSERT_NE(resource, nullptr) << "no manifest";
    const char* manifest = static_cast<const char*>(LockResource(LoadResource(program, resource)));
    const std::string text(manifest, SizeofResource(program, resource));
    FreeLibrary(program);
    EXPECT_NE(text.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""),
              std::string::npos);
}
#endif

}  // namespace
