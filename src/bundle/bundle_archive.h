// Reading the bundle's archive: a POSIX ustar archive, stored or in one .xz stream
// (liblzma), handed entry by entry to a sink that writes or lists them. Portable.
//
// Only folders and regular files are taken, with names that are safe as parts of a
// Windows path below the extraction folder; anything else makes the archive damaged.
#pragma once

#include <cstdint>
#include <string>

#include "bundle/bundle_format.h"

class ArchiveSink {
public:
    virtual ~ArchiveSink() = default;
    // Names are relative, '/' between levels, UTF-8, checked with IsSafeArchiveName. A
    // file's folder is named by an entry before it. False stops the reading.
    virtual bool Folder(const std::string& name) = 0;
    virtual bool BeginFile(const std::string& name, uint64_t size) = 0;
    virtual bool FileData(const unsigned char* data, size_t size) = 0;
    virtual bool EndFile() = 0;
};

enum class ArchiveReadResult {
    Read,
    Damaged,     // not a sound archive of this kind, or it names something it must not
    SinkFailed,  // the sink refused an entry (a write failed, for instance)
};

// The decoder's memory limit: what the packer's compression needs (a 64 MiB
// dictionary) with room to spare; a stream that asks for more is refused.
constexpr uint64_t kArchiveMemoryLimit = 96ull << 20;

// Reads `size` bytes from `offset` of `source` as an archive.
ArchiveReadResult ReadArchive(const ByteSource& source, uint64_t offset, uint64_t size,
                              BundleCompression compression, ArchiveSink& sink,
                              uint64_t memoryLimit = kArchiveMemoryLimit);

inline ArchiveReadResult ReadBundleArchive(const ByteSource& file, const BundleLayout& layout,
                                           ArchiveSink& sink) {
    return ReadArchive(file, layout.trailer.archiveOffset, layout.trailer.archiveSize,
                       layout.trailer.compression, sink);
}

// A relative name of levels joined by '/', each a name Windows keeps as it is: no empty
// level, no "." or "..", no control character, none of \ : * ? " < > |, no blank or dot
// at a level's end, no device name (CON, NUL, COM1, ...), valid UTF-8, at most 200 bytes.
bool IsSafeArchiveName(const std::string& name);
