// The bundle: a Setup.exe that carries its whole package. Portable.
//
//   [ the program's PE image | archive | 0-7 zero bytes | trailer (64 bytes) | certificate table ]
//
// The archive starts right where the PE image's sections end (the overlay). The
// trailer ends the overlay: at the Authenticode certificate table when the file is
// signed, else at the end of the file. The zero bytes keep the trailer's end on the
// 8-byte boundary that a signing tool pads to before it appends the certificate table,
// so signing never moves the trailer. Numbers are little-endian.
//
//   trailer: magic (8) | format version (4) | compression (4) | archive offset (8)
//            | archive size (8) | SHA-256 of the archive (32)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bundle/byte_source.h"

constexpr size_t kBundleTrailerSize = 64;
constexpr uint32_t kBundleFormatVersion = 1;
extern const unsigned char kBundleMagic[8];

// How the archive's bytes hold the tar archive of the package.
enum class BundleCompression : uint32_t {
    Stored = 0,  // the tar archive as it is
    Xz = 1,      // the tar archive in one .xz stream (LZMA2)
};

struct BundleTrailer {
    uint32_t version = kBundleFormatVersion;
    BundleCompression compression = BundleCompression::Xz;
    uint64_t archiveOffset = 0;
    uint64_t archiveSize = 0;
    std::array<unsigned char, 32> archiveSha256{};
};

std::array<unsigned char, kBundleTrailerSize> EncodeBundleTrailer(const BundleTrailer& trailer);
// False for anything but a trailer of this format (magic, version, compression).
bool DecodeBundleTrailer(const unsigned char* bytes, BundleTrailer& trailer);

// Where a PE file's overlay lies: from the end of its sections to the certificate table
// (or the end of the file). False for bytes that are no sound PE file.
struct PeOverlay {
    uint64_t start = 0;
    uint64_t end = 0;
    uint64_t certificateOffset = 0;  // 0: not signed
    uint64_t certificateSize = 0;
    uint64_t securityEntryOffset = 0;  // file offset of the security directory's entry
};
bool LocatePeOverlay(const ByteSource& file, PeOverlay& overlay);

enum class BundleLookup {
    NotABundle,  // a plain program: no overlay at all
    Found,       // a trailer of this format that fits the file exactly
    Damaged,     // an overlay that is not exactly archive and trailer, or a broken PE file
};

struct BundleLayout {
    PeOverlay overlay;
    BundleTrailer trailer;
};

// Finds and checks the trailer (not the archive's hash: see VerifyBundleArchive).
BundleLookup LocateBundle(const ByteSource& file, BundleLayout& layout);

// True when the archive's bytes have the trailer's SHA-256.
bool VerifyBundleArchive(const ByteSource& file, const BundleLayout& layout);

// SHA-256 of bytes in memory (the packer writes the trailer with it).
std::array<unsigned char, 32> Sha256Of(const unsigned char* data, size_t size);
