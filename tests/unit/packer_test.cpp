/*
 * Tests the packer's key and description handling. GenerateKeyPair makes a hex key pair.
 * PackDescription splits text into blocks and encrypts each with the public half into 128 bytes
 * after a fixed header. DecryptDescriptionBytes turns those bytes back into text with the private
 * half. ClassifyKeyHex tells the two halves apart, and the example description in the source tree
 * must pass CheckDescriptionText with nothing reported.
 */
#include "eif_pack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "description/ansi_text.h"
#include "description/description_file.h"
#include "description_check.h"

TEST(Packer, KeyPairHasTheProgramsKeyForm) {
    std::string privateHex, publicHex, error;
    ASSERT_TRUE(GenerateKeyPair(privateHex, publicHex, error)) << error;
    // 1262 hex digits are 631 bytes, the length the next check's prefix announces; the digits must
    // be 0-9 or upper-case A-F.
    EXPECT_EQ(privateHex.size(), 1262u);
    EXPECT_TRUE(std::all_of(privateHex.begin(), privateHex.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F');
    }));
    EXPECT_EQ(privateHex.substr(0, 8), "30820273");  // SEQUENCE of 627 bytes: 631 in all

    // 173 bytes make blocks of 1, 86 and 86 bytes: the short one first.
    std::vector<unsigned char> file;
    // 173 = 1 + 86 + 86, and each block becomes 128 bytes, so the file is the header plus 384
    // bytes.
    ASSERT_TRUE(PackDescription(std::string(172, 'x') + "y", publicHex, file, error)) << error;
    EXPECT_EQ(file.size(), kDescriptionHeaderLength + 3 * 128);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 14), std::string(kDescriptionMagic, 14));
    std::string plaintext;
    ASSERT_TRUE(DecryptDescriptionBytes(file, privateHex, plaintext));
    EXPECT_EQ(plaintext, std::string(172, 'x') + "y");
    // Keeping only the first encrypted block still decrypts, to "x": the odd-sized remainder is
    // packed first.
    file.resize(kDescriptionHeaderLength + 128);
    ASSERT_TRUE(DecryptDescriptionBytes(file, privateHex, plaintext));
    EXPECT_EQ(plaintext, "x");
    std::string derivedPublic;
    ASSERT_TRUE(PublicKeyFromPrivate(privateHex, derivedPublic, error));
    EXPECT_EQ(derivedPublic, publicHex);
    // Empty text packs to the bare header with no blocks.
    ASSERT_TRUE(PackDescription("", publicHex, file, error));
    EXPECT_EQ(file.size(), kDescriptionHeaderLength);

    // A zero byte inside the text is refused, and the error says so.
    EXPECT_FALSE(PackDescription(std::string("a\0b", 3), publicHex, file, error));
    EXPECT_NE(error.find("zero byte"), std::string::npos);
    EXPECT_FALSE(PackDescription("text", "0011", file, error));
    // One block of 87 bytes is one more than a block may hold, so PackBlocks refuses it.
    EXPECT_FALSE(PackBlocks({std::string(87, 'x')}, publicHex, file, error));
}

// ClassifyKeyHex decides from the hex text alone: a fresh public and private half are each
// recognised, while a bare prefix and empty text are Unusable.
TEST(Packer, KeyFilesAreToldApart) {
    std::string privateHex, publicHex, error;
    ASSERT_TRUE(GenerateKeyPair(privateHex, publicHex, error)) << error;
    EXPECT_EQ(ClassifyKeyHex(publicHex), KeyKind::Public);
    EXPECT_EQ(ClassifyKeyHex(privateHex), KeyKind::Private);
    EXPECT_EQ(ClassifyKeyHex("3082"), KeyKind::Unusable);
    EXPECT_EQ(ClassifyKeyHex(""), KeyKind::Unusable);
}

TEST(Packer, ExampleDescriptionChecksClean) {
    // The example in the source tree (tests/unit/CMakeLists.txt names its folder; the
    // compiler's own file names are mapped away from the build machine's paths).
    const std::string path = std::string(SETUP_EXAMPLE_FOLDER) + "description.txt";
    // Binary mode keeps the file's bytes as written; AnsiToWide does the conversion afterwards.
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(CheckDescriptionText(AnsiToWide(text)).empty());
}
