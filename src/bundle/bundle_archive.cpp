/*
 * Reads a ustar archive from a byte source, either stored or decoded from one .xz stream, in
 * chunks of any size. ReadArchive reads 64 KiB at a time and hands the bytes to TarReader,
 * directly or through a 256 KiB decoder buffer. TarReader gathers 512-byte blocks, checks each
 * header and calls the sink for each folder and for each file's begin, data and end. Entry names
 * must pass IsSafeArchiveName, which checks each level with IsSafeLevel and IsDeviceName. A
 * failure sticks: later bytes are ignored, and Finish also requires the end zero block.
 */
#include "bundle/bundle_archive.h"

#include <lzma.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/text.h"

namespace {

constexpr size_t kBlock = 512;
constexpr size_t kMaxNameLength = 200;

// Windows opens a device for these names in every folder, with any extension and (as
// Windows before 11 reads them) blanks before it; COM and LPT also take the superscript
// digits 1 to 3 of Latin-1 (UTF-8 C2 B9, C2 B2, C2 B3).
bool IsDeviceName(std::string level) {
    // Only the part before the first dot counts, and trailing blanks are then dropped. "com1 .txt"
    // becomes "COM1" and matches, while "COM10" leaves the number "10" and does not match.
    const size_t dot = level.find('.');
    if (dot != std::string::npos) level.resize(dot);
    while (!level.empty() && level.back() == ' ') level.pop_back();
    // Upper-cases ASCII letters only, so the UTF-8 bytes of the superscript digits are left as
    // they are for the comparisons below.
    for (char& c : level) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (level == "CON" || level == "PRN" || level == "AUX" || level == "NUL") return true;
    if (level.compare(0, 3, "COM") != 0 && level.compare(0, 3, "LPT") != 0) return false;
    const std::string number = level.substr(3);
    return (number.size() == 1 && number[0] >= '0' && number[0] <= '9') || number == "\xC2\xB9" ||
           number == "\xC2\xB2" || number == "\xC2\xB3";
}

bool IsSafeLevel(const std::string& level) {
    // An empty level comes from a leading, trailing or doubled slash.
    if (level.empty() || level == "." || level == "..") return false;
    for (const char c : level) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || std::strchr("\\:*?\"<>|", c)) return false;
    }
    const char last = level.back();
    return last != ' ' && last != '.' && !IsDeviceName(level);
}

// Octal digits, optionally led by blanks and ended by a NUL or blank.
bool ParseOctal(const unsigned char* field, size_t length, uint64_t& value) {
    size_t i = 0;
    while (i < length && field[i] == ' ') ++i;
    value = 0;
    size_t digits = 0;
    for (; i < length && field[i] >= '0' && field[i] <= '7'; ++i, ++digits) {
        // Refusing once the top four bits are set keeps value * 8 + 7 within 64 bits, so an
        // overlong field fails instead of wrapping. For example, "  0000644" followed by a NUL
        // gives 420.
        if (value >> 60) return false;
        value = value * 8 + (field[i] - '0');
    }
    if (digits == 0) return false;
    for (; i < length; ++i) {
        if (field[i] != 0 && field[i] != ' ') return false;
    }
    return true;
}

// Stops at the first NUL. A field that fills its whole length has no NUL and is taken whole.
std::string FieldText(const unsigned char* field, size_t length) {
    const unsigned char* end = std::find(field, field + length, 0);
    return std::string(field, end);
}

// The ustar stream, fed with the archive's bytes as they come.
class TarReader {
public:
    explicit TarReader(ArchiveSink& sink) : sink_(sink) {}

    ArchiveReadResult Feed(const unsigned char* data, size_t size) {
        // Once result_ leaves Read, the loop stops, and every later call returns that result
        // unchanged.
        while (size > 0 && result_ == ArchiveReadResult::Read) {
            size_t used = 0;
            switch (state_) {
                case State::Header:
                case State::Padding:
                case State::End:
                    // A block may arrive split over several calls. Its bytes collect in block_
                    // until all 512 are there.
                    used = std::min(size, kBlock - filled_);
                    std::memcpy(block_ + filled_, data, used);
                    filled_ += used;
                    if (filled_ == kBlock) {
                        filled_ = 0;
                        TakeBlock();
                    }
                    break;
                case State::Data:
                    // Takes no more than the file's remaining size, so the bytes of the next
                    // header are never passed on as data.
                    used = static_cast<size_t>(std::min<uint64_t>(size, left_));
                    if (!sink_.FileData(data, used)) result_ = ArchiveReadResult::SinkFailed;
                    left_ -= used;
                    if (left_ == 0) EndData();
                    break;
            }
            data += used;
            size -= used;
        }
        return result_;
    }

    // The archive ended: it must have ended with its zero blocks, on a block boundary.
    ArchiveReadResult Finish() {
        if (result_ == ArchiveReadResult::Read && (state_ != State::End || filled_ != 0))
            result_ = ArchiveReadResult::Damaged;
        return result_;
    }

private:
    enum class State { Header, Data, Padding, End };

    void TakeBlock() {
        const bool zero = std::all_of(block_, block_ + kBlock, [](unsigned char b) { return b == 0; });
        // A single zero block is enough to reach End. Every block after it must be zero too.
        if (state_ == State::End) {
            if (!zero) result_ = ArchiveReadResult::Damaged;
            return;
        }
        if (state_ == State::Padding) {
            // The block that ended with a file's data: its rest must be zeros.
            if (!zero) return Fail();
            state_ = State::Header;
            return;
        }
        if (zero) {
            state_ = State::End;
            return;
        }
        TakeHeader();
    }

    void TakeHeader() {
        uint64_t checksum = 0;
        if (!ParseOctal(block_ + 148, 8, checksum)) return Fail();
        uint64_t sum = 0;
        // The header's byte sum, with its own eight checksum bytes counted as blanks, must equal
        // the stored value.
        for (size_t i = 0; i < kBlock; ++i) sum += (i >= 148 && i < 156) ? ' ' : block_[i];
        if (sum != checksum) return Fail();
        if (std::memcmp(block_ + 257, "ustar\0" "00", 8) != 0) return Fail();

        std::string name = FieldText(block_, 100);
        const std::string prefix = FieldText(block_ + 345, 155);
        // The prefix field extends names longer than the 100-byte name field.
        if (!prefix.empty()) name = prefix + "/" + name;
        const char type = static_cast<char>(block_[156]);
        uint64_t size = 0;
        if (!ParseOctal(block_ + 124, 12, size)) return Fail();

        if (type == '5') {
            // A folder's name may end in a slash, and a folder entry must carry no data.
            if (!name.empty() && name.back() == '/') name.pop_back();
            if (size != 0 || !IsSafeArchiveName(name)) return Fail();
            if (!sink_.Folder(name)) result_ = ArchiveReadResult::SinkFailed;
            return;
        }
        // Besides folders only regular files are accepted. Links and every other type mark the
        // archive as damaged.
        if ((type != '0' && type != '\0') || !IsSafeArchiveName(name)) return Fail();
        if (!sink_.BeginFile(name, size)) {
            result_ = ArchiveReadResult::SinkFailed;
            return;
        }
        left_ = size;
        // The zero bytes that fill the file's last block. A 1000-byte file ends 488 bytes into its
        // second block, leaving 24; a 1024-byte file leaves none.
        padding_ = (kBlock - size % kBlock) % kBlock;
        state_ = State::Data;
        // An empty file has no data blocks, so it ends at once.
        if (left_ == 0) EndData();
    }

    void EndData() {
        if (!sink_.EndFile()) {
            result_ = ArchiveReadResult::SinkFailed;
            return;
        }
        state_ = State::Header;
        // For the 1000-byte file, block_ is zeroed up to byte 488 and filled_ is set there. The
        // next 24 bytes then complete a block whose zero check in TakeBlock in effect covers only
        // the padding.
        if (padding_ > 0) {
            // The file's last block is taken as a block that the data filled with zeros.
            std::memset(block_, 0, kBlock - padding_);
            filled_ = kBlock - padding_;
            state_ = State::Padding;
        }
    }

    void Fail() { result_ = ArchiveReadResult::Damaged; }

    ArchiveSink& sink_;
    ArchiveReadResult result_ = ArchiveReadResult::Read;
    State state_ = State::Header;
    unsigned char block_[kBlock] = {};
    size_t filled_ = 0;
    uint64_t left_ = 0;
    uint64_t padding_ = 0;
};

struct LzmaStream {
    lzma_stream stream = LZMA_STREAM_INIT;
    ~LzmaStream() { lzma_end(&stream); }
};

}  // namespace

bool IsSafeArchiveName(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    // The name must come back unchanged after the conversion to UTF-16 and back to UTF-8.
    if (WideToUtf8(Utf8ToWide(name)) != name) return false;
    size_t start = 0;
    for (;;) {
        const size_t slash = name.find('/', start);
        // Takes each level between slashes, the last one running to the end. "a/b/" therefore ends
        // with an empty level and is refused.
        const std::string level = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!IsSafeLevel(level)) return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

ArchiveReadResult ReadArchive(const ByteSource& source, uint64_t offset, uint64_t size,
                              BundleCompression compression, ArchiveSink& sink,
                              uint64_t memoryLimit) {
    // Compares size against what is left after offset, so offset plus size cannot overflow.
    if (offset > source.Size() || size > source.Size() - offset) return ArchiveReadResult::Damaged;
    TarReader tar(sink);
    std::vector<unsigned char> input(1 << 16);
    std::vector<unsigned char> output(compression == BundleCompression::Xz ? 1 << 18 : 0);
    LzmaStream lzma;
    if (compression == BundleCompression::Xz &&
        lzma_stream_decoder(&lzma.stream, memoryLimit, 0) != LZMA_OK) {
        return ArchiveReadResult::Damaged;
    }
    bool streamEnded = false;
    while (size > 0) {
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(size, input.size()));
        if (!source.Read(offset, input.data(), chunk)) return ArchiveReadResult::Damaged;
        offset += chunk;
        size -= chunk;
        if (compression == BundleCompression::Stored) {
            const ArchiveReadResult fed = tar.Feed(input.data(), chunk);
            if (fed != ArchiveReadResult::Read) return fed;
            continue;
        }
        // Nothing may follow the end of the .xz stream.
        if (streamEnded) return ArchiveReadResult::Damaged;
        lzma.stream.next_in = input.data();
        lzma.stream.avail_in = chunk;
        // Keeps going while input is left, or while the last call filled the whole output buffer,
        // since the decoder may then hold more output.
        while (lzma.stream.avail_in > 0 || lzma.stream.avail_out == 0) {
            lzma.stream.next_out = output.data();
            lzma.stream.avail_out = output.size();
            // Passes LZMA_FINISH only once the last chunk has been handed in.
            const lzma_ret ret = lzma_code(&lzma.stream, size == 0 ? LZMA_FINISH : LZMA_RUN);
            const size_t produced = output.size() - lzma.stream.avail_out;
            const ArchiveReadResult fed = tar.Feed(output.data(), produced);
            if (fed != ArchiveReadResult::Read) return fed;
            if (ret == LZMA_STREAM_END) {
                streamEnded = true;
                // Input left over after the stream's end is trailing data.
                if (lzma.stream.avail_in != 0) return ArchiveReadResult::Damaged;
                break;
            }
            if (ret != LZMA_OK) return ArchiveReadResult::Damaged;
        }
    }
    if (compression == BundleCompression::Xz && !streamEnded) {
        // Input ended, but the decoder may still hold output: drain it.
        for (;;) {
            lzma.stream.next_in = nullptr;
            lzma.stream.avail_in = 0;
            lzma.stream.next_out = output.data();
            lzma.stream.avail_out = output.size();
            const lzma_ret ret = lzma_code(&lzma.stream, LZMA_FINISH);
            const ArchiveReadResult fed = tar.Feed(output.data(), output.size() - lzma.stream.avail_out);
            if (fed != ArchiveReadResult::Read) return fed;
            if (ret == LZMA_STREAM_END) break;
            // A call that returns OK without filling the buffer is waiting for input that will not
            // come.
            if (ret != LZMA_OK || lzma.stream.avail_out != 0) return ArchiveReadResult::Damaged;
        }
    }
    return tar.Finish();
}
