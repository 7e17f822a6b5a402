#include "description/description_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/text.h"
#include "description/ansi_text.h"
#include "description/setup_description.h"
#include "eif_pack.h"

namespace {

using Bytes = std::vector<unsigned char>;

// One key pair for the whole file: key generation is the slow part.
class DescriptionFile : public testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(GenerateKeyPair(privateKey_, publicKey_, error)) << error;
    }

    static Bytes Pack(const std::string& text) {
        Bytes file;
        std::string error;
        EXPECT_TRUE(PackDescription(text, publicKey_, file, error)) << error;
        return file;
    }

    static Bytes PackEach(const std::vector<std::string>& messages) {
        Bytes file;
        std::string error;
        EXPECT_TRUE(PackBlocks(messages, publicKey_, file, error)) << error;
        return file;
    }

    // What Load does after reading the file: decrypt, convert, strip, expand, "End".
    static bool Loads(const Bytes& file) {
        std::string plaintext;
        SetupDescription description;
        return DecryptDescriptionBytes(file, privateKey_, plaintext) &&
               description.LoadText(AnsiToWide(plaintext));
    }

    static std::string privateKey_;
    static std::string publicKey_;
};

std::string DescriptionFile::privateKey_;
std::string DescriptionFile::publicKey_;

// Three blocks (86 + 86 + the rest), with "End" at the very end.
const std::string kText =
    "// example\r\n[Application title]\r\nExample Viewer\r\n[Publisher]\r\nVarore's Projects\r\n"
    "[Install Folder]\r\n$Program Files Folder$\\Example Viewer\r\n[Website "
    "Home]\r\nwww.example.com\r\n"
    "[Caf\xE9]\r\n\x80 5\r\n[End]\r\nEnd\r\n";

}  // namespace

TEST_F(DescriptionFile, PackedTextDecryptsAsItWasWritten) {
    const Bytes file = Pack(kText);
    ASSERT_EQ(file.size(), kDescriptionHeaderLength + 128 * 3);
    std::string plaintext;
    ASSERT_TRUE(DecryptDescriptionBytes(file, privateKey_, plaintext));
    EXPECT_EQ(plaintext, kText);
    SetupDescription description;
    ASSERT_TRUE(description.LoadText(AnsiToWide(plaintext)));
    EXPECT_EQ(description.GetApplicationTitle(), L"Example Viewer");
    EXPECT_EQ(description.GetPublisher(), L"Varore's Projects");
}

TEST_F(DescriptionFile, ShortAndEmptyBlocksJoinWithoutGaps) {
    std::string plaintext;
    ASSERT_TRUE(DecryptDescriptionBytes(PackEach({"[A]", "", "x\n[End]", "", "\nEnd"}), privateKey_,
                                        plaintext));
    EXPECT_EQ(plaintext, "[A]x\n[End]\nEnd");
    ASSERT_TRUE(DecryptDescriptionBytes(PackEach({}), privateKey_, plaintext));
    EXPECT_EQ(plaintext, "");
    EXPECT_FALSE(Loads(PackEach({})));
}

TEST_F(DescriptionFile, DamagedHeadersAreRefused) {
    const Bytes good = Pack(kText);
    std::vector<Bytes> damaged;
    for (const char* magic : {"10vnoitpyrcnE", "10VNOITPYRCNE", "10VnoitpyrcnF"}) {
        Bytes file = good;
        std::copy(magic, magic + 13, file.begin());
        damaged.push_back(file);
    }
    Bytes noZero = good;
    noZero[13] = ' ';
    damaged.push_back(noZero);
    Bytes shifted(good.begin(), good.begin() + 13);  // the zero byte left out altogether
    shifted.insert(shifted.end(), good.begin() + 14, good.end());
    damaged.push_back(shifted);
    damaged.push_back(Bytes());
    damaged.push_back(Bytes(kDescriptionMagic, kDescriptionMagic + 13));
    for (const Bytes& file : damaged) {
        std::string plaintext = "unchanged";
        EXPECT_FALSE(DecryptDescriptionBytes(file, privateKey_, plaintext)) << file.size();
    }
}

TEST_F(DescriptionFile, AFlippedByteInAnyBlockIsRefused) {
    const Bytes good = Pack(kText);
    ASSERT_TRUE(Loads(good));
    for (size_t block = 0; block < 3; ++block) {
        for (size_t at : {0, 1, 64, 127}) {
            Bytes file = good;
            file[kDescriptionHeaderLength + block * 128 + at] ^= 0x01;
            EXPECT_FALSE(Loads(file)) << block << "/" << at;
        }
    }
    // A block that fails OAEP decoding discards the blocks decrypted before it, too.
    Bytes zeroLast = good;
    std::fill(zeroLast.end() - 128, zeroLast.end(), 0);
    std::string plaintext = "unchanged";
    EXPECT_FALSE(DecryptDescriptionBytes(zeroLast, privateKey_, plaintext));
    EXPECT_EQ(plaintext, "unchanged");
}

TEST_F(DescriptionFile, ABlockTheKeyCannotProcessKeepsTheBlocksBeforeIt) {
    // All bits set is beyond the modulus: Crypto++ throws instead of reporting a bad
    // coding, and what was decrypted before stays for the "End" check.
    const Bytes beyondModulus(128, 0xFF);
    Bytes file = PackEach({"[A]x", "[B]y"});
    std::copy(beyondModulus.begin(), beyondModulus.end(), file.end() - 128);
    std::string plaintext;
    ASSERT_TRUE(DecryptDescriptionBytes(file, privateKey_, plaintext));
    EXPECT_EQ(plaintext, "[A]x");

    // The packer ends on a full block, so the end of the text and its "End" key are in
    // the last block: losing any block this way fails the load.
    const Bytes packed = Pack(kText);
    for (size_t block = 0; block < 3; ++block) {
        Bytes damaged = packed;
        std::copy(beyondModulus.begin(), beyondModulus.end(), damaged.begin() + 14 + 128 * block);
        EXPECT_FALSE(Loads(damaged)) << block;
    }
}

TEST_F(DescriptionFile, EveryTruncationIsRefused) {
    const Bytes good = Pack(kText);
    for (size_t length = 0; length < good.size(); ++length) {
        EXPECT_FALSE(Loads(Bytes(good.begin(), good.begin() + length))) << length;
    }
    // A partial last block is refused, whatever the blocks before it hold; nothing past
    // the file's bytes is read (AddressSanitizer watches the native run).
    Bytes partial = good;
    partial.insert(partial.end(), good.begin() + 14, good.begin() + 14 + 64);
    std::string plaintext;
    EXPECT_FALSE(DecryptDescriptionBytes(partial, privateKey_, plaintext));
    Bytes oneByteMore = good;
    oneByteMore.push_back(0x42);
    EXPECT_FALSE(DecryptDescriptionBytes(oneByteMore, privateKey_, plaintext));
}

TEST_F(DescriptionFile, TextWithoutEndOrCutByAZeroByteDoesNotLoad) {
    EXPECT_FALSE(Loads(Pack("[Application title]\nExample Viewer\n")));
    EXPECT_FALSE(Loads(Pack("[End]\nend\n")));
    std::string plaintext;
    const Bytes cut = PackEach({std::string("[A]\nx\0[End]\nEnd", 15), "[B]y"});
    ASSERT_TRUE(DecryptDescriptionBytes(cut, privateKey_, plaintext));
    EXPECT_EQ(plaintext, "[A]\nx");
    EXPECT_FALSE(Loads(cut));
    EXPECT_FALSE(Loads(PackEach({std::string("[B]\0", 4), "[End]\nEnd"})));
}

TEST_F(DescriptionFile, AnotherKeyOrABadKeyTextDecryptsNothing) {
    std::string otherPrivate, otherPublic, error, plaintext;
    ASSERT_TRUE(GenerateKeyPair(otherPrivate, otherPublic, error));
    // Depending on the numbers the other key fails the decoding or throws; either way
    // nothing of the text comes out.
    const bool decrypted = DecryptDescriptionBytes(Pack(kText), otherPrivate, plaintext);
    EXPECT_TRUE(!decrypted || plaintext.empty());
    EXPECT_FALSE(DecryptDescriptionBytes(Pack(kText), "not a key", plaintext));
    EXPECT_FALSE(DecryptDescriptionBytes(Pack(kText), "", plaintext));
}

TEST_F(DescriptionFile, LoadFileReadsTheFileAndKeepsTheTextOnFailure) {
    const std::string path = testing::TempDir() + "description_file_test_Setup.eif";
    const Bytes file = Pack(kText);
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(std::fwrite(file.data(), 1, file.size(), out), file.size());
    std::fclose(out);

    SetupDescription description;
    ASSERT_TRUE(description.LoadFile(Utf8ToWide(path), privateKey_));
    EXPECT_EQ(description.GetWebsiteHome(), L"www.example.com");
    EXPECT_EQ(description.GetValue(L"Caf\u00E9", 0), L"\u20AC 5");
    const std::wstring loaded = description.GetDescriptionText();
    EXPECT_FALSE(description.LoadFile(Utf8ToWide(path + ".missing"), privateKey_));
    out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fputs("10VnoitpyrcnX", out);
    std::fclose(out);
    EXPECT_FALSE(description.LoadFile(Utf8ToWide(path), privateKey_));
    EXPECT_EQ(description.GetDescriptionText(), loaded);
    std::remove(path.c_str());
}
