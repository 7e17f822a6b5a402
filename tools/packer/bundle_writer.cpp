/*
 * Turns a package folder into a ustar archive and an xz stream, and reads a finished bundle back.
 * MakePackageArchive walks the folder recursively with sorted names and feeds a TarWriter, so the
 * same folder always gives the same bytes. CompressXz makes one call to liblzma's single-shot
 * encoder. ReadBundleFile first finds the trailer and checks the archive's SHA-256. It then lets
 * ReadBundleArchive drive a ListingSink, which records every entry and, when given a target
 * folder, also recreates the entry on disk.
 */
#include "bundle_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <lzma.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "bundle/bundle_archive.h"
#include "bundle_image.h"

namespace {

// Reads the whole file. It is false only when the file cannot be opened or a read error sets
// badbit; reaching the end of the file is not a failure.
bool ReadAll(const std::string& path, std::vector<unsigned char>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Recursion over one folder level; an empty `relative` stands for the root itself. Names are
// sorted so the order does not depend on readdir. Each folder's header is written before its
// contents.
bool AddFolder(const std::string& root, const std::string& relative, TarWriter& tar,
               std::string& error) {
    const std::string path = relative.empty() ? root : root + "/" + relative;
    DIR* dir = opendir(path.c_str());
    if (!dir) {
        error = path + ": cannot read the folder";
        return false;
    }
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string entryName = relative.empty() ? name : relative + "/" + name;
        const std::string entryPath = root + "/" + entryName;
        // A name the archive may not hold is refused before the entry is even examined.
        if (!IsSafeArchiveName(entryName)) {
            error = entryPath + ": the name cannot be used on Windows";
            return false;
        }
        struct stat info {};
        // lstat, not stat, so a symbolic link shows up as a link and is refused instead of
        // followed.
        if (lstat(entryPath.c_str(), &info) != 0) {
            error = entryPath + ": cannot read it";
            return false;
        }
        if (S_ISDIR(info.st_mode)) {
            if (!tar.AddFolder(entryName, error) || !AddFolder(root, entryName, tar, error))
                return false;
        } else if (S_ISREG(info.st_mode)) {
            std::vector<unsigned char> bytes;
            if (!ReadAll(entryPath, bytes)) {
                error = entryPath + ": cannot read it";
                return false;
            }
            if (!tar.AddFile(entryName, bytes, error)) return false;
        } else {
            error = entryPath + ": neither a file nor a folder (a link?); the bundle takes only those";
            return false;
        }
    }
    return true;
}

// Receives the entries of a bundle's archive. Each entry is appended to entries_ even when folder_
// is empty, which means listing only. fd_ holds the open file between BeginFile and EndFile; if
// reading stops in the middle of a file, the destructor closes it. Messages go to the caller's
// `error` string, which the sink shares by reference.
class ListingSink : public ArchiveSink {
public:
    ListingSink(std::vector<BundleEntry>& entries, std::string folder, std::string& error)
        : entries_(entries), folder_(std::move(folder)), error_(error) {}
    ~ListingSink() override {
        if (fd_ >= 0) close(fd_);
    }
    bool Folder(const std::string& name) override {
        entries_.push_back({name, true, 0});
        if (folder_.empty()) return true;
        if (mkdir((folder_ + "/" + name).c_str(), 0755) == 0) return true;
        error_ = folder_ + "/" + name + ": cannot make the folder";
        return false;
    }
    bool BeginFile(const std::string& name, uint64_t size) override {
        entries_.push_back({name, false, size});
        if (folder_.empty()) return true;
        // O_EXCL makes a second entry of the same name fail instead of overwriting the first.
        fd_ = open((folder_ + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd_ >= 0) return true;
        error_ = folder_ + "/" + name + ": cannot make the file (twice in the archive?)";
        return false;
    }
    bool FileData(const unsigned char* data, size_t size) override {
        // write may take fewer bytes than asked, so the loop goes on until every byte is written.
        // When only listing, fd_ is -1 and the data is skipped.
        while (fd_ >= 0 && size > 0) {
            const ssize_t n = write(fd_, data, size);
            if (n <= 0) {
                error_ = folder_ + "/" + entries_.back().name + ": cannot write it";
                return false;
            }
            data += n;
            size -= static_cast<size_t>(n);
        }
        return true;
    }
    bool EndFile() override {
        if (fd_ < 0) return true;
        // fd_ is reset before the close, so that a failed close is not attempted again by the
        // destructor.
        const int fd = fd_;
        fd_ = -1;
        if (close(fd) == 0) return true;
        error_ = folder_ + "/" + entries_.back().name + ": cannot write it";
        return false;
    }

private:
    std::vector<BundleEntry>& entries_;
    std::string folder_;
    std::string& error_;
    int fd_ = -1;
};

}  // namespace

bool MakePackageArchive(const std::string& folder, std::vector<unsigned char>& tar,
                        std::string& error) {
    TarWriter writer;
    // Starting with an empty relative name makes every entry name relative to `folder`, without a
    // leading '/'.
    if (!AddFolder(folder, "", writer, error)) return false;
    tar = writer.Finish();
    return true;
}

bool CompressXz(const std::vector<unsigned char>& data, std::vector<unsigned char>& xz,
                std::string& error) {
    lzma_options_lzma options;
    // lzma_lzma_preset returns true on failure.
    if (lzma_lzma_preset(&options, 9)) {
        error = "liblzma has no preset 9";
        return false;
    }
    // A dictionary larger than the data gains nothing and costs the setup memory.
    uint32_t dictionary = LZMA_DICT_SIZE_MIN;
    while (dictionary < data.size() && dictionary < options.dict_size) dictionary *= 2;
    options.dict_size = std::min(dictionary, options.dict_size);
    lzma_filter filters[] = {{LZMA_FILTER_LZMA2, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    // lzma_stream_buffer_bound gives the worst-case output size, so the single-shot encoder cannot
    // run out of room. The buffer is shrunk to the written size afterwards.
    xz.resize(lzma_stream_buffer_bound(data.size()));
    size_t written = 0;
    const lzma_ret ret = lzma_stream_buffer_encode(filters, LZMA_CHECK_CRC64, nullptr, data.data(),
                                                   data.size(), xz.data(), &written, xz.size());
    if (ret != LZMA_OK) {
        error = "liblzma could not compress the archive (error " + std::to_string(ret) + ")";
        return false;
    }
    xz.resize(written);
    return true;
}

bool ReadBundleFile(const std::vector<unsigned char>& bundle, std::vector<BundleEntry>& entries,
                    BundleLayout& layout, const std::string& extractTo, std::string& error) {
    entries.clear();
    const MemoryByteSource source(bundle);
    switch (LocateBundle(source, layout)) {
        case BundleLookup::NotABundle:
            error = "it is a plain program, not a bundle (no archive after its sections)";
            return false;
        case BundleLookup::Damaged:
            error = "it is damaged: no sound trailer, or the trailer does not fit the file "
                    "(cut short?)";
            return false;
        case BundleLookup::Found:
            break;
    }
    if (!VerifyBundleArchive(source, layout)) {
        error = "the archive does not have the SHA-256 of its trailer (changed or damaged)";
        return false;
    }
    // mkdir fails on an existing folder, so extraction never writes into a folder that already
    // exists.
    if (!extractTo.empty() && mkdir(extractTo.c_str(), 0755) != 0) {
        error = extractTo + ": cannot make the folder (it must not exist yet)";
        return false;
    }
    ListingSink sink(entries, extractTo, error);
    switch (ReadBundleArchive(source, layout, sink)) {
        case ArchiveReadResult::Read:
            return true;
        case ArchiveReadResult::Damaged:
            error = "the archive is damaged or names something it must not";
            return false;
        // The sink has already put its own message into `error`.
        case ArchiveReadResult::SinkFailed:
            return false;
    }
    // Reached only for a value that lies outside the enumeration.
    return false;
}
