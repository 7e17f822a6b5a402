/*
 * Builds the byte images that make up a bundle. TarWriter gathers ustar headers and zero-padded
 * file data in one growing buffer; the caller adds entries in archive order, then calls Finish
 * once, which appends the end marker and hands the buffer over. BundleStub cuts a PE program at
 * the start of its overlay and clears the certificate entry of its data directory. AssembleBundle
 * appends the archive and zero padding to the stub, then an encoded trailer that records where the
 * archive lies, how large it is and its SHA-256.
 */
#include "bundle_image.h"

#include <algorithm>
#include <cstring>

namespace {

// ustar lays out headers and file data in whole 512-byte blocks.
constexpr size_t kBlock = 512;

// Writes `value` as length - 1 octal digits, most significant first and zero-padded, then a NUL.
// For example, length 8 and 0755 give "0000755" followed by a NUL.
void PutOctal(unsigned char* field, size_t length, uint64_t value) {
    // length - 1 digits and a NUL.
    for (size_t i = length - 1; i-- > 0;) {
        field[i] = static_cast<unsigned char>('0' + (value & 7));
        value >>= 3;
    }
    field[length - 1] = 0;
}

}  // namespace

bool TarWriter::PutHeader(const std::string& name, bool folder, uint64_t size, std::string& error) {
    unsigned char header[kBlock] = {};
    std::string stored = folder ? name + "/" : name;
    std::string prefix;
    // A long name is cut at a '/'. The search starts at size - 2 so that a folder's own trailing
    // '/' is never chosen, then moves left until the prefix fits in 155 bytes. For example, a
    // 180-byte file name whose last '/' sits at 120 is stored as a 120-byte prefix and a 59-byte
    // name.
    if (stored.size() > 100) {
        // ustar splits a long name at a '/': up to 155 bytes before it, 100 after.
        size_t split = stored.rfind('/', stored.size() - 2);
        while (split != std::string::npos && split > 155)
            split = split == 0 ? std::string::npos : stored.rfind('/', split - 1);
        if (split == std::string::npos || stored.size() - split - 1 > 100) {
            error = name + ": the name is too long for the archive";
            return false;
        }
        prefix = stored.substr(0, split);
        stored = stored.substr(split + 1);
    }
    // The name goes at offset 0, mode at 100, owner and group at 108 and 116, size at 124 and time
    // at 136. Owner, group and time are zero, so the vendor's machine leaves no trace. The type
    // byte at 156 is '5' for a folder and '0' for a file, the magic and version sit at 257, and
    // the prefix at 345.
    std::memcpy(header, stored.data(), stored.size());
    PutOctal(header + 100, 8, folder ? 0755 : 0644);
    PutOctal(header + 108, 8, 0);
    PutOctal(header + 116, 8, 0);
    PutOctal(header + 124, 12, size);
    PutOctal(header + 136, 12, 0);
    header[156] = folder ? '5' : '0';
    std::memcpy(header + 257, "ustar\0" "00", 8);
    std::memcpy(header + 345, prefix.data(), prefix.size());
    // The checksum sums every header byte while its own field counts as eight spaces. It is
    // written as six digits and a NUL, and the space at 155 closes the field.
    std::memset(header + 148, ' ', 8);
    uint64_t sum = 0;
    for (const unsigned char b : header) sum += b;
    PutOctal(header + 148, 7, sum);
    header[155] = ' ';
    tar_.insert(tar_.end(), header, header + kBlock);
    return true;
}

bool TarWriter::AddFolder(const std::string& name, std::string& error) {
    return PutHeader(name, true, 0, error);
}

bool TarWriter::AddFile(const std::string& name, const std::vector<unsigned char>& bytes,
                        std::string& error) {
    if (!PutHeader(name, false, bytes.size(), error)) return false;
    tar_.insert(tar_.end(), bytes.begin(), bytes.end());
    // Pads the data to a whole block. 700 bytes get (512 - 188) % 512 = 324 zeros, 1024 in all;
    // for an exact multiple of 512 the outer modulo gives 0.
    tar_.resize(tar_.size() + (kBlock - bytes.size() % kBlock) % kBlock, 0);
    return true;
}

std::vector<unsigned char> TarWriter::Finish() {
    // Two zero blocks end the archive. Swapping leaves tar_ empty, so the same writer can begin a
    // new archive.
    tar_.resize(tar_.size() + 2 * kBlock, 0);
    std::vector<unsigned char> tar;
    tar.swap(tar_);
    return tar;
}

bool BundleStub(const std::vector<unsigned char>& program, std::vector<unsigned char>& stub,
                std::string& error) {
    const MemoryByteSource source(program);
    PeOverlay overlay;
    if (!LocatePeOverlay(source, overlay)) {
        error = "it is no Windows program (PE file), or a damaged one";
        return false;
    }
    // A signing tool pads to 8 bytes with zeros before the certificate table.
    const bool padding = overlay.certificateSize != 0 && overlay.end - overlay.start < 8 &&
                         std::all_of(program.begin() + overlay.start, program.begin() + overlay.end,
                                     [](unsigned char b) { return b == 0; });
    if (overlay.end != overlay.start && !padding) {
        error = "it carries data after its sections already (is it a bundle?)";
        return false;
    }
    // The stub ends where the overlay begins, so the certificate table is dropped with it.
    stub.assign(program.begin(), program.begin() + overlay.start);
    if (overlay.certificateSize != 0) {
        // The signature of the plain program: the bundle gets one of its own.
        std::fill(stub.begin() + overlay.securityEntryOffset,
                  stub.begin() + overlay.securityEntryOffset + 8, 0);
    }
    return true;
}

std::vector<unsigned char> AssembleBundle(const std::vector<unsigned char>& stub,
                                          const std::vector<unsigned char>& archive,
                                          BundleCompression compression) {
    BundleTrailer trailer;
    trailer.compression = compression;
    // The archive begins right after the stub, so its offset is the stub's size.
    trailer.archiveOffset = stub.size();
    trailer.archiveSize = archive.size();
    trailer.archiveSha256 = Sha256Of(archive.data(), archive.size());
    std::vector<unsigned char> bundle = stub;
    bundle.insert(bundle.end(), archive.begin(), archive.end());
    // Zero bytes bring the length to a multiple of 8 before the trailer. For example, a length of
    // 1003 gets 5 zeros.
    bundle.resize(bundle.size() + (8 - bundle.size() % 8) % 8, 0);
    const auto encoded = EncodeBundleTrailer(trailer);
    bundle.insert(bundle.end(), encoded.begin(), encoded.end());
    return bundle;
}

