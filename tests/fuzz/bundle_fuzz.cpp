// A bundle from any bytes: the trailer and the PE overlay it must fit, and the archive
// read both ways (stored and xz), whatever the hash says. Every name the reader hands
// on must be a safe one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "bundle/bundle_archive.h"
#include "bundle/bundle_format.h"

namespace {

class CheckingSink : public ArchiveSink {
public:
    bool Folder(const std::string& name) override { return Check(name); }
    bool BeginFile(const std::string& name, uint64_t size) override {
        left_ = size;
        inFile_ = true;
        return Check(name);
    }
    bool FileData(const unsigned char*, size_t size) override {
        if (!inFile_ || size > left_) std::abort();  // more data than the header said
        left_ -= size;
        return true;
    }
    bool EndFile() override {
        if (!inFile_ || left_ != 0) std::abort();
        inFile_ = false;
        return true;
    }

private:
    static bool Check(const std::string& name) {
        if (!IsSafeArchiveName(name)) std::abort();
        return true;
    }
    uint64_t left_ = 0;
    bool inFile_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const MemoryByteSource source(data, size);
    BundleLayout layout;
    if (LocateBundle(source, layout) == BundleLookup::Found) {
        if (layout.trailer.archiveOffset + layout.trailer.archiveSize + kBundleTrailerSize > size)
            std::abort();  // a layout that does not fit the bytes
        VerifyBundleArchive(source, layout);
        CheckingSink sink;
        ReadBundleArchive(source, layout, sink);
    }
    // The bytes as an archive of either kind, with a small memory limit for the decoder.
    for (const BundleCompression compression : {BundleCompression::Stored, BundleCompression::Xz}) {
        CheckingSink sink;
        ReadArchive(source, 0, size, compression, sink, 16u << 20);
    }
    return 0;
}
