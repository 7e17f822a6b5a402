// The example's Setup.eif, packed here with the program's own key, damaged in every way
// a single byte or a cut can damage it: the load must refuse each one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/file_bytes.h"
#include "common/text.h"
#include "description/ansi_text.h"
#include "description/description_file.h"
#include "description/setup_description.h"
#include "eif_pack.h"
#include "private_key.h"

#ifndef SETUP_EXAMPLE_FOLDER
#error "SETUP_EXAMPLE_FOLDER must name the example folder (tests/unit/CMakeLists.txt)"
#endif

namespace {

using Bytes = std::vector<unsigned char>;
constexpr size_t kBlockLength = 128;

class CorruptionSweep : public testing::Test {
protected:
    static void SetUpTestSuite() {
        Bytes text;
        const std::wstring path = Utf8ToWide(SETUP_EXAMPLE_FOLDER) + L"description.txt";
        ASSERT_TRUE(ReadWholeFile(path, FileSharing::ShareAll, text)) << WideToUtf8(path);
        std::string publicKey, error;
        ASSERT_TRUE(PublicKeyFromPrivate(kSetupPrivateKeyHex, publicKey, error)) << error;
        ASSERT_TRUE(PackDescription(std::string(text.begin(), text.end()), publicKey, file_, error))
            << error;
    }

    // What Load does with the file's bytes: decrypt, convert, strip, expand, "End".
    static bool Loads(const Bytes& file) {
        std::string plaintext;
        SetupDescription description;
        return DecryptDescriptionBytes(file, kSetupPrivateKeyHex, plaintext) &&
               description.LoadText(AnsiToWide(plaintext));
    }

    static size_t Blocks() { return (file_.size() - kDescriptionHeaderLength) / kBlockLength; }

    static Bytes file_;
};

Bytes CorruptionSweep::file_;

TEST_F(CorruptionSweep, TheIntactFileLoadsAndHasManyBlocks) {
    ASSERT_EQ((file_.size() - kDescriptionHeaderLength) % kBlockLength, 0u);
    EXPECT_GE(Blocks(), 20u);  // the sweep below is only as good as the file is long
    EXPECT_TRUE(Loads(file_));
}

TEST_F(CorruptionSweep, EveryOtherValueOfEveryHeaderByteIsRefused) {
    for (size_t at = 0; at < kDescriptionHeaderLength; ++at) {
        for (int value = 0; value < 256; ++value) {
            if (value == file_[at]) continue;
            Bytes file = file_;
            file[at] = static_cast<unsigned char>(value);
            std::string plaintext;
            ASSERT_FALSE(DecryptDescriptionBytes(file, kSetupPrivateKeyHex, plaintext))
                << "header byte " << at << " set to " << value;
        }
    }
}

// One byte of each block, at a position that moves through the block from one block to
// the next, changed by one bit and by all eight; the block's last byte too. Each such
// block fails OAEP decoding, which discards the whole text.
//
// A changed first byte can make the block a number beyond the modulus: the private-key
// step then throws, the blocks before it are kept, and it is the missing "End" that
// refuses the file.
TEST_F(CorruptionSweep, AChangedByteInAnyBlockIsRefused) {
    for (size_t block = 0; block < Blocks(); ++block) {
        const size_t begin = kDescriptionHeaderLength + block * kBlockLength;
        const size_t moving = (block * 41 + 7) % kBlockLength;
        const std::pair<size_t, unsigned char> changes[] = {{moving, 0x01},
                                                            {(moving + 64) % kBlockLength, 0xFF},
                                                            {kBlockLength - 1, 0x01},
                                                            {0, 0x80}};
        for (const auto& [offset, mask] : changes) {
            Bytes file = file_;
            file[begin + offset] ^= mask;
            ASSERT_FALSE(Loads(file))
                << "block " << block << ", byte " << offset << " ^ " << int{mask};
            std::string plaintext;
            if (offset != 0) {
                EXPECT_FALSE(DecryptDescriptionBytes(file, kSetupPrivateKeyHex, plaintext))
                    << "block " << block << ", byte " << offset;
            }
        }
    }
}

TEST_F(CorruptionSweep, EveryTruncationIsRefused) {
    for (size_t length = 0; length < file_.size(); ++length) {
        const Bytes file(file_.begin(), file_.begin() + static_cast<std::ptrdiff_t>(length));
        ASSERT_FALSE(Loads(file)) << "cut to " << length << " of " << file_.size() << " bytes";
    }
}

// A file with bytes after its last block is as damaged as a cut one.
TEST_F(CorruptionSweep, TrailingBytesAreRefused) {
    for (const size_t extra : {size_t{1}, size_t{64}, kBlockLength - 1}) {
        Bytes file = file_;
        file.resize(file.size() + extra, 0x5A);
        EXPECT_FALSE(Loads(file)) << extra << " extra bytes";
    }
}

}  // namespace
