/*
 * Finds a setup program's bundle inside its own PE file and checks it without loading the whole
 * file. LocatePeOverlay parses the DOS header, PE header, optional header and section table, all
 * read through a ByteSource. It yields the span between the end of the sections' raw data and
 * either the certificate table or the end of the file. LocateBundle then requires that span to be
 * exactly archive, 0–7 zero bytes and a trailer decoded by DecodeBundleTrailer.
 * VerifyBundleArchive hashes the archive against the trailer as a separate pass, and
 * EncodeBundleTrailer and Sha256Of are the writing side of the same layout.
 */
#include "bundle/bundle_format.h"

#include <cryptopp/sha.h>

#include <algorithm>
#include <cstring>

const unsigned char kBundleMagic[8] = {'V', 'a', 'r', 'o', 'B', 'n', 'd', 0x1A};

bool MemoryByteSource::Read(uint64_t offset, void* buffer, size_t length) const {
    // Testing offset first and then comparing length with size_ - offset cannot overflow, where
    // offset + length could. A zero-length read at offset == size_ succeeds.
    if (offset > size_ || length > size_ - offset) return false;
    if (length) std::memcpy(buffer, data_ + offset, length);
    return true;
}

namespace {

void Put32(unsigned char* out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}
void Put64(unsigned char* out, uint64_t value) {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}
uint32_t Get16(const unsigned char* in) { return in[0] | (static_cast<uint32_t>(in[1]) << 8); }
// Assembles from the last byte down, so bytes 01 02 03 04 give 0x04030201 (little-endian).
uint32_t Get32(const unsigned char* in) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | in[i];
    return value;
}
uint64_t Get64(const unsigned char* in) {
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | in[i];
    return value;
}

bool ReadAt(const ByteSource& file, uint64_t offset, unsigned char* out, size_t length) {
    return file.Read(offset, out, length);
}

constexpr uint32_t kPe32Magic = 0x10B;
constexpr uint32_t kPe32PlusMagic = 0x20B;
constexpr uint32_t kSecurityDirectory = 4;
constexpr uint32_t kMaxSections = 96;  // the loader's own limit

}  // namespace

std::array<unsigned char, kBundleTrailerSize> EncodeBundleTrailer(const BundleTrailer& trailer) {
    std::array<unsigned char, kBundleTrailerSize> out{};
    std::memcpy(out.data(), kBundleMagic, sizeof kBundleMagic);
    Put32(out.data() + 8, trailer.version);
    Put32(out.data() + 12, static_cast<uint32_t>(trailer.compression));
    Put64(out.data() + 16, trailer.archiveOffset);
    Put64(out.data() + 24, trailer.archiveSize);
    std::memcpy(out.data() + 32, trailer.archiveSha256.data(), 32);
    return out;
}

// The version is stored before it is checked, so on false the trailer may be partly overwritten
// and must not be used. Only Stored and Xz are accepted as compression values.
bool DecodeBundleTrailer(const unsigned char* bytes, BundleTrailer& trailer) {
    if (std::memcmp(bytes, kBundleMagic, sizeof kBundleMagic) != 0) return false;
    trailer.version = Get32(bytes + 8);
    const uint32_t compression = Get32(bytes + 12);
    if (trailer.version != kBundleFormatVersion) return false;
    if (compression != static_cast<uint32_t>(BundleCompression::Stored) &&
        compression != static_cast<uint32_t>(BundleCompression::Xz)) {
        return false;
    }
    trailer.compression = static_cast<BundleCompression>(compression);
    trailer.archiveOffset = Get64(bytes + 16);
    trailer.archiveSize = Get64(bytes + 24);
    std::memcpy(trailer.archiveSha256.data(), bytes + 32, 32);
    return true;
}

bool LocatePeOverlay(const ByteSource& file, PeOverlay& overlay) {
    const uint64_t size = file.Size();
    unsigned char dos[64];
    if (!ReadAt(file, 0, dos, sizeof dos) || dos[0] != 'M' || dos[1] != 'Z') return false;
    // Per the PE format, the 32-bit value at 0x3C of the DOS header is the file offset of the
    // "PE\0\0" signature. The 24 bytes read there are that signature plus the 20-byte COFF header.
    const uint64_t pe = Get32(dos + 0x3C);
    unsigned char header[24];
    if (!ReadAt(file, pe, header, sizeof header) || std::memcmp(header, "PE\0\0", 4) != 0)
        return false;
    // The COFF header's section count and optional-header size sit 2 and 16 bytes past the
    // signature. Bounding them here also bounds the two buffers allocated below.
    const uint32_t sectionCount = Get16(header + 6);
    const uint32_t optionalSize = Get16(header + 20);
    if (sectionCount == 0 || sectionCount > kMaxSections || optionalSize > 4096) return false;

    const uint64_t optionalOffset = pe + sizeof header;
    std::vector<unsigned char> optional(optionalSize);
    if (optionalSize < 2 || !ReadAt(file, optionalOffset, optional.data(), optionalSize))
        return false;
    const uint32_t magic = Get16(optional.data());
    size_t countAt = 0;
    // The data-directory count sits at 92 in a PE32 optional header and at 108 in PE32+. The
    // directory entries follow it, 8 bytes each.
    if (magic == kPe32Magic) {
        countAt = 92;
    } else if (magic == kPe32PlusMagic) {
        countAt = 108;
    } else {
        return false;
    }
    if (optionalSize < countAt + 4) return false;
    // SizeOfHeaders lies at offset 60 in both optional-header kinds. The overlay can start no
    // earlier than that.
    const uint64_t headersSize = Get32(optional.data() + 60);
    const uint32_t directoryCount = Get32(optional.data() + countAt);
    const size_t securityAt = countAt + 4 + kSecurityDirectory * 8;
    overlay = PeOverlay();
    // Entry 4 exists only when the count exceeds 4 and the header is long enough to hold it.
    // Otherwise the file counts as unsigned, with all certificate fields left at 0.
    if (directoryCount > kSecurityDirectory && optionalSize >= securityAt + 8) {
        overlay.securityEntryOffset = optionalOffset + securityAt;
        overlay.certificateOffset = Get32(optional.data() + securityAt);
        overlay.certificateSize = Get32(optional.data() + securityAt + 4);
    }

    uint64_t imageEnd = headersSize;
    std::vector<unsigned char> sections(static_cast<size_t>(sectionCount) * 40);
    if (!ReadAt(file, optionalOffset + optionalSize, sections.data(), sections.size()))
        return false;
    for (uint32_t i = 0; i < sectionCount; ++i) {
        const unsigned char* section = sections.data() + static_cast<size_t>(i) * 40;
        const uint64_t rawSize = Get32(section + 16);
        const uint64_t rawOffset = Get32(section + 20);
        // Each 40-byte section header holds its raw size at 16 and its raw file offset at 20.
        // Sections with no raw data are skipped, so their offset cannot push the end out.
        if (rawSize != 0) imageEnd = std::max(imageEnd, rawOffset + rawSize);
    }
    if (imageEnd > size) return false;

    overlay.start = imageEnd;
    overlay.end = size;
    // The certificate table must run exactly to the end of the file. For a 10000-byte file with
    // the table at 9000, the size must be 1000, and the overlay then ends at 9000.
    if (overlay.certificateSize != 0 || overlay.certificateOffset != 0) {
        // The certificate table comes last and after the sections.
        if (overlay.certificateOffset < imageEnd || overlay.certificateOffset > size ||
            overlay.certificateSize != size - overlay.certificateOffset) {
            return false;
        }
        overlay.end = overlay.certificateOffset;
    }
    return true;
}

BundleLookup LocateBundle(const ByteSource& file, BundleLayout& layout) {
    // Resets the layout so that no values from an earlier lookup survive a failing return.
    layout = BundleLayout();
    if (!LocatePeOverlay(file, layout.overlay)) return BundleLookup::Damaged;
    const PeOverlay& overlay = layout.overlay;
    if (overlay.end == overlay.start) return BundleLookup::NotABundle;
    // Anything after the sections is a bundle, or a damaged one: a plain program has no
    // overlay, and a cut download must not run as a folder setup beside whatever lies in
    // its folder.
    if (overlay.end - overlay.start < kBundleTrailerSize) return BundleLookup::Damaged;
    const uint64_t trailerAt = overlay.end - kBundleTrailerSize;
    unsigned char bytes[kBundleTrailerSize];
    if (!ReadAt(file, trailerAt, bytes, sizeof bytes) ||
        !DecodeBundleTrailer(bytes, layout.trailer)) {
        return BundleLookup::Damaged;
    }
    // The archive fills the overlay: from the sections' end to the padding before the
    // trailer; a second trailer, or anything else, would sit in a gap.
    const BundleTrailer& trailer = layout.trailer;
    // Checking the size against trailerAt - start, rather than adding, rules out overflow and
    // keeps archiveEnd at or before trailerAt.
    if (trailer.archiveOffset != overlay.start || trailer.archiveSize > trailerAt - overlay.start)
        return BundleLookup::Damaged;
    const uint64_t archiveEnd = trailer.archiveOffset + trailer.archiveSize;
    // For example, with an overlay of 0x1000–0x1200, trailerAt is 0x11C0. An archive of 0x1BB
    // bytes ends at 0x11BB, leaving 5 padding bytes, which must all be zero.
    const uint64_t padding = trailerAt - archiveEnd;
    if (padding >= 8) return BundleLookup::Damaged;
    unsigned char zeros[8] = {};
    // With no padding this is a zero-length read, which succeeds whenever the offset is inside the
    // file.
    if (!ReadAt(file, archiveEnd, zeros, static_cast<size_t>(padding))) return BundleLookup::Damaged;
    for (uint64_t i = 0; i < padding; ++i) {
        if (zeros[i] != 0) return BundleLookup::Damaged;
    }
    return BundleLookup::Found;
}

// Hashes the archive in chunks of at most 1 MiB, so memory use stays flat for any archive size. A
// read that comes up short returns false.
bool VerifyBundleArchive(const ByteSource& file, const BundleLayout& layout) {
    CryptoPP::SHA256 hash;
    std::vector<unsigned char> buffer(1 << 20);
    uint64_t offset = layout.trailer.archiveOffset;
    uint64_t left = layout.trailer.archiveSize;
    while (left > 0) {
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(left, buffer.size()));
        if (!file.Read(offset, buffer.data(), chunk)) return false;
        hash.Update(buffer.data(), chunk);
        offset += chunk;
        left -= chunk;
    }
    std::array<unsigned char, 32> digest{};
    hash.Final(digest.data());
    return digest == layout.trailer.archiveSha256;
}

std::array<unsigned char, 32> Sha256Of(const unsigned char* data, size_t size) {
    std::array<unsigned char, 32> digest{};
    CryptoPP::SHA256().CalculateDigest(digest.data(), data, size);
    return digest;
}
