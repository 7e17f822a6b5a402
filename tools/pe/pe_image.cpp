/*
 * Reads and patches a PE32 image held as bytes. Parse must run first: it checks the MZ and PE
 * signatures and records the optional-header and section-table offsets that every other method
 * reads through. All access goes through the little-endian, bounds-checked Read16, Read32 and
 * Write32, which return 0 or do nothing past the end. RvaToOffset maps virtual addresses through
 * the section table for the import and load-configuration walks. FillLoadConfigDirectory uses it
 * to point directory 10 at the address FindMapSymbol found, then rewrites the checksum.
 */
#include "pe_image.h"

#include <sstream>
#include <utility>

namespace pe {
namespace {

// Each section header takes 40 bytes and each import descriptor 20.
constexpr size_t kSectionHeaderLength = 40;
constexpr size_t kImportDescriptorLength = 20;

}  // namespace

uint16_t Image::Read16(size_t offset) const {
    // A read out of range gives 0, so a short file shows zero fields instead of failing here.
    if (offset + 2 > bytes_.size()) return 0;
    return static_cast<uint16_t>(bytes_[offset] | bytes_[offset + 1] << 8);
}

uint32_t Image::Read32(size_t offset) const {
    if (offset + 4 > bytes_.size()) return 0;
    return static_cast<uint32_t>(bytes_[offset]) | static_cast<uint32_t>(bytes_[offset + 1]) << 8 |
           static_cast<uint32_t>(bytes_[offset + 2]) << 16 |
           static_cast<uint32_t>(bytes_[offset + 3]) << 24;
}

void Image::Write32(size_t offset, uint32_t value) {
    if (offset + 4 > bytes_.size()) return;
    for (int i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

bool Image::Parse(std::vector<uint8_t> bytes, std::string& error) {
    bytes_ = std::move(bytes);
    if (bytes_.size() < 64 || bytes_[0] != 'M' || bytes_[1] != 'Z') {
        error = "not an executable (no MZ header)";
        return false;
    }
    // Offset 0x3C holds the file offset of the "PE\0\0" signature, read as 0x00004550; 24 covers
    // the signature and the 20-byte file header.
    const size_t header = Read32(0x3C);
    if (header > bytes_.size() || bytes_.size() - header < 24 || Read32(header) != 0x00004550) {
        error = "no PE header";
        return false;
    }
    sectionCount_ = Read16(header + 6);
    const size_t optionalLength = Read16(header + 20);
    optional_ = header + 24;
    // 96 bytes is the fixed part of the PE32 optional header before the data directories; the
    // check above keeps optional_ within the bytes, so the subtraction cannot wrap.
    if (optionalLength < 96 || bytes_.size() - optional_ < optionalLength) {
        error = "optional header cut short";
        return false;
    }
    if (Read16(optional_) != 0x10B) {
        error = "not a 32-bit (PE32) image";
        return false;
    }
    // NumberOfRvaAndSizes sits at 92 and each entry takes 8 bytes, so a 224-byte optional header
    // holds at most (224-96)/8 = 16.
    directoryCount_ = Read32(optional_ + 92);
    if (directoryCount_ > (optionalLength - 96) / 8) {
        error = "more data directories than the optional header holds";
        return false;
    }
    sections_ = optional_ + optionalLength;
    // Dividing avoids overflowing sectionCount_ * 40; for example, 200 bytes left holds 5 headers.
    if ((bytes_.size() - sections_) / kSectionHeaderLength < sectionCount_) {
        error = "section table cut short";
        return false;
    }
    return true;
}

DataDirectory Image::Directory(int index) const {
    // Indices past the recorded count read as an empty directory, and SetDirectory ignores them.
    if (index < 0 || static_cast<uint32_t>(index) >= directoryCount_) return {};
    const size_t entry = optional_ + 96 + 8 * static_cast<size_t>(index);
    return {Read32(entry), Read32(entry + 4)};
}

void Image::SetDirectory(int index, DataDirectory directory) {
    if (index < 0 || static_cast<uint32_t>(index) >= directoryCount_) return;
    const size_t entry = optional_ + 96 + 8 * static_cast<size_t>(index);
    Write32(entry, directory.rva);
    Write32(entry + 4, directory.size);
}

bool Image::RvaToOffset(uint32_t rva, uint32_t size, size_t& offset) const {
    for (uint16_t i = 0; i < sectionCount_; ++i) {
        const size_t section = sections_ + i * kSectionHeaderLength;
        const uint64_t virtualSize = Read32(section + 8);
        const uint64_t start = Read32(section + 12);
        const uint64_t rawSize = Read32(section + 16);
        const uint64_t rawStart = Read32(section + 20);
        // Bytes past the raw data are zeros in memory, not in the file.
        const uint64_t length = virtualSize != 0 && virtualSize < rawSize ? virtualSize : rawSize;
        // The 64-bit sums keep rva + size from wrapping, and the whole range must lie inside one
        // section.
        if (rva < start || uint64_t{rva} + size > start + length) continue;
        const uint64_t fileOffset = rawStart + (rva - start);
        // The first section holding the range decides; when its raw data runs past the file, the
        // lookup fails without trying later sections.
        if (fileOffset + size > bytes_.size()) return false;
        offset = static_cast<size_t>(fileOffset);
        return true;
    }
    return false;
}

bool Image::ImportedDlls(std::vector<std::string>& names) const {
    names.clear();
    const DataDirectory imports = Directory(kImportDirectory);
    // An image with no import directory succeeds with an empty list.
    if (imports.rva == 0) return true;
    for (uint32_t rva = imports.rva;; rva += kImportDescriptorLength) {
        size_t descriptor = 0;
        if (!RvaToOffset(rva, kImportDescriptorLength, descriptor)) return false;
        const uint32_t nameRva = Read32(descriptor + 12);
        // Name is at offset 12 and FirstThunk at 16; a descriptor with both zero ends the table.
        if (nameRva == 0 && Read32(descriptor + 16) == 0) return true;  // the closing entry
        size_t name = 0;
        // Only the name's first byte must lie in a section; the scan then runs to a NUL inside the
        // file and fails when there is none.
        if (!RvaToOffset(nameRva, 1, name)) return false;
        std::string text;
        while (name < bytes_.size() && bytes_[name] != 0) text += static_cast<char>(bytes_[name++]);
        if (name == bytes_.size()) return false;
        names.push_back(text);
    }
}

bool Image::LoadConfig(std::vector<uint8_t>& bytes) const {
    const DataDirectory directory = Directory(kLoadConfigDirectory);
    size_t offset = 0;
    // A size below 4 cannot even hold the structure's leading Size field.
    if (directory.rva == 0 || directory.size < 4 ||
        !RvaToOffset(directory.rva, directory.size, offset)) {
        return false;
    }
    bytes.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(offset),
                 bytes_.begin() + static_cast<std::ptrdiff_t>(offset + directory.size));
    return true;
}

uint32_t Image::ComputeCheckSum() const {
    // CheckSum lies 64 bytes into the optional header; skipping both of its 16-bit halves counts
    // it as zero.
    const size_t field = optional_ + 64;
    uint64_t sum = 0;
    // The file is summed as 16-bit little-endian words, folding the carry back after each add; a
    // final odd byte counts as a low byte, and the file length is added at the end.
    for (size_t i = 0; i < bytes_.size(); i += 2) {
        if (i == field || i == field + 2) continue;
        uint32_t word = bytes_[i];
        if (i + 1 < bytes_.size()) word |= static_cast<uint32_t>(bytes_[i + 1]) << 8;
        sum += word;
        // For example, 0x1FFFE folds to 0xFFFE + 0x1 = 0xFFFF.
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint32_t>(sum + bytes_.size());
}

bool FindMapSymbol(const std::string& map, const std::string& symbol, uint32_t& address) {
    std::istringstream lines(map);
    std::string line;
    while (std::getline(lines, line)) {
        // "                0x0061f0c4                _load_config_used"
        std::istringstream words(line);
        std::string value, name, rest;
        // Only lines of exactly two words whose second word equals the symbol are considered.
        if (!(words >> value >> name) || (words >> rest) || name != symbol) continue;
        if (value.size() < 3 || value.compare(0, 2, "0x") != 0) continue;
        try {
            size_t used = 0;
            const unsigned long long parsed = std::stoull(value.substr(2), &used, 16);
            // Requiring every digit to be consumed rejects "0x12zz"; values above 32 bits are
            // skipped, and exceptions from stoull just skip the line.
            if (used != value.size() - 2 || parsed > 0xFFFFFFFFull) continue;
            address = static_cast<uint32_t>(parsed);
            return true;
        } catch (const std::exception&) {
            continue;
        }
    }
    return false;
}

bool FillLoadConfigDirectory(Image& image, uint32_t address, std::string& error) {
    if (address < image.ImageBase()) {
        error = "the load configuration lies below the image base";
        return false;
    }
    // For example, address 0x0061F0C4 with ImageBase 0x00400000 gives RVA 0x0021F0C4.
    const uint32_t rva = address - image.ImageBase();
    size_t offset = 0;
    if (!image.RvaToOffset(rva, 4, offset)) {
        error = "the load configuration is not inside a section of the file";
        return false;
    }
    // The structure's first dword is its Size, which must reach past the 2-byte DependentLoadFlags
    // at 54, so at least 56, and all of it must lie in one section.
    const uint32_t size = image.Read32(offset);
    if (size < kLoadConfigDependentLoadFlags + 2 || !image.RvaToOffset(rva, size, offset)) {
        error = "the load configuration's Size does not cover DependentLoadFlags inside the file";
        return false;
    }
    image.SetDirectory(kLoadConfigDirectory, {rva, size});
    // The checksum is recomputed last because it covers the directory entry written just before.
    image.SetCheckSum(image.ComputeCheckSum());
    return true;
}

}  // namespace pe
