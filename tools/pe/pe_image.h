// A 32-bit PE image (PE32) read from its bytes, as far as the build and its checks need
// it: the headers, the data directories, the sections, the imported DLLs, the load
// configuration and the file checksum. Portable: it reads bytes, not the loaded image,
// so it runs on the build machine as well as under Windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pe {

// Indices of the optional header's data directories and flags of DllCharacteristics.
constexpr int kImportDirectory = 1;
constexpr int kLoadConfigDirectory = 10;
constexpr uint16_t kDynamicBase = 0x0040;
constexpr uint16_t kNxCompatible = 0x0100;
constexpr uint16_t kNoSeh = 0x0400;
// LOAD_LIBRARY_SEARCH_SYSTEM32, the one value DependentLoadFlags is given here.
constexpr uint16_t kSearchSystem32 = 0x0800;

// Offsets inside IMAGE_LOAD_CONFIG_DIRECTORY32.
constexpr uint32_t kLoadConfigDependentLoadFlags = 54;
constexpr uint32_t kLoadConfigSeHandlerTable = 64;

struct DataDirectory {
    uint32_t rva = 0;
    uint32_t size = 0;
};

class Image {
public:
    // False with a reason for anything that is not a well-formed PE32 file whose
    // headers and section table lie inside the bytes.
    bool Parse(std::vector<uint8_t> bytes, std::string& error);

    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    uint32_t ImageBase() const { return Read32(optional_ + 28); }
    uint16_t DllCharacteristics() const { return Read16(optional_ + 70); }
    uint32_t CheckSum() const { return Read32(optional_ + 64); }
    DataDirectory Directory(int index) const;

    // File offset of `size` bytes at `rva`, all inside one section's raw data.
    bool RvaToOffset(uint32_t rva, uint32_t size, size_t& offset) const;
    // Names of the DLLs of the import directory, as written there; false when the
    // directory points outside the file.
    bool ImportedDlls(std::vector<std::string>& names) const;
    // The load configuration's bytes (as many as the directory's size), or false.
    bool LoadConfig(std::vector<uint8_t>& bytes) const;

    // The checksum Windows computes (the CheckSum field counted as zero).
    uint32_t ComputeCheckSum() const;

    void SetDirectory(int index, DataDirectory directory);
    void SetCheckSum(uint32_t value) { Write32(optional_ + 64, value); }

    uint16_t Read16(size_t offset) const;
    uint32_t Read32(size_t offset) const;

private:
    void Write32(size_t offset, uint32_t value);

    std::vector<uint8_t> bytes_;
    size_t optional_ = 0;  // offset of the optional header
    size_t sections_ = 0;  // offset of the section table
    uint16_t sectionCount_ = 0;
    uint32_t directoryCount_ = 0;
};

// Address of `symbol` in a GNU ld map file (the -Map output), or false.
bool FindMapSymbol(const std::string& map, const std::string& symbol, uint32_t& address);

// Points the load-configuration directory at the structure at `address` (a virtual
// address, as the map gives it), its size taken from the structure's own Size field,
// and brings the checksum up to date. False with a reason when the structure is not
// inside the image or too short to hold DependentLoadFlags.
bool FillLoadConfigDirectory(Image& image, uint32_t address, std::string& error);

}  // namespace pe
