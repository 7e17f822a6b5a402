// The smallest PE file the bundle code takes as a program: headers in the first 512
// bytes and one section of 512 bytes. Tests build bundles and broken programs from it.
#pragma once

#include <cstdint>
#include <vector>

namespace minimal_pe {

constexpr size_t kPeOffset = 64;
constexpr size_t kOptionalOffset = kPeOffset + 24;
constexpr size_t kSecurityEntry = kOptionalOffset + 96 + 4 * 8;
constexpr size_t kSectionTable = kOptionalOffset + 224;
constexpr size_t kImageSize = 1024;

inline void Put32(std::vector<unsigned char>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

inline std::vector<unsigned char> Program() {
    std::vector<unsigned char> pe(kImageSize, 0);
    pe[0] = 'M';
    pe[1] = 'Z';
    Put32(pe, 0x3C, kPeOffset);
    pe[kPeOffset] = 'P';
    pe[kPeOffset + 1] = 'E';
    pe[kPeOffset + 4] = 0x4C;  // i386
    pe[kPeOffset + 5] = 0x01;
    pe[kPeOffset + 6] = 1;      // one section
    pe[kPeOffset + 20] = 224;   // size of the optional header
    pe[kOptionalOffset] = 0x0B;  // PE32
    pe[kOptionalOffset + 1] = 0x01;
    Put32(pe, kOptionalOffset + 60, 512);  // size of the headers
    Put32(pe, kOptionalOffset + 92, 16);   // data directories
    Put32(pe, kSectionTable + 16, 512);    // raw size
    Put32(pe, kSectionTable + 20, 512);    // raw offset
    for (size_t i = 512; i < kImageSize; ++i) pe[i] = static_cast<unsigned char>(i * 7);
    return pe;
}

// `file` with a certificate table of `size` bytes appended and named in its header.
inline std::vector<unsigned char> Signed(std::vector<unsigned char> file, uint32_t size = 16) {
    Put32(file, kSecurityEntry, static_cast<uint32_t>(file.size()));
    Put32(file, kSecurityEntry + 4, size);
    file.resize(file.size() + size, 0xC5);
    return file;
}

}  // namespace minimal_pe
