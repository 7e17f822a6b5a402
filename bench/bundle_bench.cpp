// The bundle's reading at start, without writing: the SHA-256 of the archive, then its
// decompression and tar parsing into a sink that drops the bytes. Prints both speeds.
//   bundle_bench BUNDLE RUNS
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "bundle/bundle_archive.h"
#include "bundle/bundle_format.h"

namespace {

// Stands in for the writing sink: it accepts every folder and file callback, so only the archive
// itself can stop a read, and it only totals the file bytes that pass through it.
class DroppingSink : public ArchiveSink {
public:
    // The file bytes of one whole read. A new sink is made for each run, so the count starts at
    // zero every time.
    uint64_t bytes = 0;
    bool Folder(const std::string&) override { return true; }
    bool BeginFile(const std::string&, uint64_t) override { return true; }
    bool FileData(const unsigned char*, size_t size) override {
        bytes += size;
        return true;
    }
    bool EndFile() override { return true; }
};

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bundle_bench BUNDLE RUNS\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    const MemoryByteSource source(file);
    BundleLayout layout;
    if (LocateBundle(source, layout) != BundleLookup::Found) {
        std::fprintf(stderr, "%s: no bundle\n", argv[1]);
        return 1;
    }
    std::vector<double> hash, unpack;
    uint64_t unpacked = 0;
    // The run count is at least 1, even when RUNS is 0 or not a number (std::atoi gives 0). This
    // keeps hash and unpack non-empty for the median index below.
    for (int run = 0; run < std::max(1, std::atoi(argv[2])); ++run) {
        auto start = std::chrono::steady_clock::now();
        // The hash check and the unpacking are timed apart, each over the whole archive, so the
        // two speeds can be printed side by side.
        if (!VerifyBundleArchive(source, layout)) return 1;
        hash.push_back(Seconds(start));
        DroppingSink sink;
        start = std::chrono::steady_clock::now();
        if (ReadBundleArchive(source, layout, sink) != ArchiveReadResult::Read) return 1;
        unpack.push_back(Seconds(start));
        // Every run reads the same archive, so the last run's count stands for all of them.
        unpacked = sink.bytes;
    }
    // Sorted so that index size() / 2 is a median. For an even count it is the upper middle one:
    // with 4 runs, index 2, the third smallest.
    std::sort(hash.begin(), hash.end());
    std::sort(unpack.begin(), unpack.end());
    const double mb = 1024.0 * 1024.0;
    // The archive's size as the trailer gives it. The files' size comes from the sink, so the two
    // speeds use different byte counts.
    const double archive = static_cast<double>(layout.trailer.archiveSize);
    std::printf("archive %.1f MB -> files %.1f MB; SHA-256 %.0f ms (%.0f MB/s of archive); "
                "unpack %.0f ms (%.0f MB/s of files), medians of %zu\n",
                archive / mb, unpacked / mb, hash[hash.size() / 2] * 1000,
                archive / mb / hash[hash.size() / 2], unpack[unpack.size() / 2] * 1000,
                unpacked / mb / unpack[unpack.size() / 2], hash.size());
    return 0;
}
