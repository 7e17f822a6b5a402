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

namespace {

// Each check case holds one fault in an otherwise complete description.
const char kComplete[] =
    "[Application title]\nExample Viewer\n[Application version short]\n1.0\n"
    "[Application version long]\n1.0.0\n[Publisher]\nVarore\n[Setup dialog title]\nSetup\n"
    "[Install Folder]\n$Program Files Folder$\\Example Viewer\n[Setup Filename]\nSetup.exe\n"
    "[Application Filename]\nViewer.exe\n[Application screenshot]\nshot.bmp\n"
    "[Language RegKey]\nExample Language\n[Application files]\nSetup.exe:Setup "
    "Example\nViewer.exe\n"
    "[Uninstall registry settings]\nHKEY_CURRENT_USER\\Software\\X\nREG_SZ:A=1\nREG_DWORD:B=2\n"
    "[Data files]\nData.txt\n[Registry values to uninstall]\nHKEY_CURRENT_USER\\Software\\X\\A\n";

std::wstring Widen(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

std::vector<std::string> Check(const std::string& extra, const std::string& end = "[End]\nEnd\n") {
    return CheckDescriptionText(Widen(kComplete + extra + end));
}

bool Mentions(const std::vector<std::string>& findings, const std::string& part) {
    return std::any_of(findings.begin(), findings.end(), [&](const std::string& finding) {
        return finding.find(part) != std::string::npos;
    });
}

}  // namespace

TEST(Packer, KeyPairHasTheProgramsKeyForm) {
    std::string privateHex, publicHex, error;
    ASSERT_TRUE(GenerateKeyPair(privateHex, publicHex, error)) << error;
    EXPECT_EQ(privateHex.size(), 1262u);
    EXPECT_TRUE(std::all_of(privateHex.begin(), privateHex.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F');
    }));
    EXPECT_EQ(privateHex.substr(0, 8), "30820273");  // SEQUENCE of 627 bytes: 631 in all

    // 173 bytes make blocks of 1, 86 and 86 bytes: the short one first.
    std::vector<unsigned char> file;
    ASSERT_TRUE(PackDescription(std::string(172, 'x') + "y", publicHex, file, error)) << error;
    EXPECT_EQ(file.size(), kDescriptionHeaderLength + 3 * 128);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 14), std::string(kDescriptionMagic, 14));
    std::string plaintext;
    ASSERT_TRUE(DecryptDescriptionBytes(file, privateHex, plaintext));
    EXPECT_EQ(plaintext, std::string(172, 'x') + "y");
    file.resize(kDescriptionHeaderLength + 128);
    ASSERT_TRUE(DecryptDescriptionBytes(file, privateHex, plaintext));
    EXPECT_EQ(plaintext, "x");
    std::string derivedPublic;
    ASSERT_TRUE(PublicKeyFromPrivate(privateHex, derivedPublic, error));
    EXPECT_EQ(derivedPublic, publicHex);
    ASSERT_TRUE(PackDescription("", publicHex, file, error));
    EXPECT_EQ(file.size(), kDescriptionHeaderLength);

    EXPECT_FALSE(PackDescription(std::string("a\0b", 3), publicHex, file, error));
    EXPECT_NE(error.find("zero byte"), std::string::npos);
    EXPECT_FALSE(PackDescription("text", "0011", file, error));
    EXPECT_FALSE(PackBlocks({std::string(87, 'x')}, publicHex, file, error));
}

TEST(Packer, CheckReportsWhatWouldFailOrSurprise) {
    EXPECT_EQ(Check(""), std::vector<std::string>());
    const std::pair<std::string, std::string> cases[] = {
        {"[Application files]\nSecond list\n", "appears 2 times"},
        {"[X]\n$Nowhere$\n", "$Nowhere$ names no key"},
        {"[X]\n$Y$\n[Y]\n$Z$\n[Z]\n$X$\n", "placeholder cycle"},
        {"[X]\n1$\n", "unpaired"},
        {"[Website Home]\nhttps://example.com\n", "scheme"},
    };
    for (const auto& c : cases) EXPECT_TRUE(Mentions(Check(c.first), c.second)) << c.first;

    EXPECT_TRUE(Mentions(Check("", ""), "no key \"End\""));
    EXPECT_TRUE(Mentions(CheckDescriptionText(L"[End]\nEnd"), "\"Application files\" is missing"));

    const std::pair<std::string, std::string> lists[] = {
        {"[Application files]\nSetup.exe\n\nViewer.exe\n",
         "list \"Application files\" ends at its line 2"},
        {"[Data files]\n:x\nData.txt\n", "list \"Data files\" ends at its line 1"},
        {"[Uninstall registry settings]\nHKEY_CURRENT_USER\\X\nREG_SZ:A\nREG_SZ:B=1\n",
         "list \"Uninstall registry settings\" ends at its line 2"},
        {"[Uninstall registry settings]\nHKEY_CURRENT_USER\\X\nREG_BINARY:A=1\n",
         "unknown registry type"},
        {"[Application files]\nViewer.exe\n", "not among the \"Application files\""},
    };
    for (const auto& c : lists) {
        // The fault goes first, so its key is the one that counts.
        EXPECT_TRUE(
            Mentions(CheckDescriptionText(Widen(c.first + kComplete + "[End]\nEnd")), c.second))
            << c.first;
    }
}

TEST(Packer, ExampleDescriptionChecksClean) {
    // The example in the source tree (tests/unit/CMakeLists.txt names its folder; the
    // compiler's own file names are mapped away from the build machine's paths).
    const std::string path = std::string(SETUP_EXAMPLE_FOLDER) + "description.txt";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(CheckDescriptionText(AnsiToWide(text)), std::vector<std::string>());
}
