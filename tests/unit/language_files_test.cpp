// The language files shipped in example/ load completely: every line the program uses
// is there, and the format texts hold exactly the one "%s" they are filled with.
#include <gtest/gtest.h>

#include <cwctype>
#include <set>
#include <string>
#include <vector>

#include "common/file_bytes.h"
#include "common/text.h"
#include "language/language_file.h"
#include "language/language_lines.h"
#include "language_lines.h"  // the packer's descriptions of the lines

#ifndef SETUP_EXAMPLE_FOLDER
#error "SETUP_EXAMPLE_FOLDER must name the example folder (tests/unit/CMakeLists.txt)"
#endif

namespace {

LanguageTable LoadShipped(const std::wstring& language, std::wstring& text) {
    const std::wstring path = Utf8ToWide(SETUP_EXAMPLE_FOLDER) + L"Text - " + language + L".csv";
    std::vector<unsigned char> bytes;
    EXPECT_TRUE(ReadWholeFile(path, FileSharing::ShareAll, bytes)) << WideToUtf8(path);
    text = DecodeLanguageBytes(bytes);
    LanguageTable table;
    uint32_t missingFrom = 0;
    EXPECT_TRUE(ParseLanguageText(text, table, missingFrom)) << missingFrom;
    return table;
}

size_t Count(const std::wstring& text, const std::wstring& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(ShippedLanguageFiles, HoldEveryLineTheProgramUses) {
    for (const std::wstring language : {L"English", L"German"}) {
        std::wstring text;
        const LanguageTable table = LoadShipped(language, text);
        EXPECT_EQ(table.Size(), 371u) << WideToUtf8(language);
        for (const size_t n : language_line::kAllUsed) {
            const std::wstring& line = table.Line(n);
            EXPECT_FALSE(line.empty()) << WideToUtf8(language) << " line " << n;
            const bool isFormat = n == language_line::kApplicationRunning ||
                                  n == language_line::kOfferReaderInstaller ||
                                  n == language_line::kCompletedStarting;
            EXPECT_EQ(Count(line, L"%"), isFormat ? 1u : 0u) << WideToUtf8(language) << " " << n;
            if (isFormat) {
                EXPECT_EQ(Count(line, L"%s"), 1u) << WideToUtf8(language) << " " << n;
            }
        }
    }
}

// Each line has one name in the table: two names for one line would let two parts of the
// program drift apart when the line moves.
TEST(LanguageLineTable, NamesEachLineOnce) {
    std::set<size_t> seen;
    for (const size_t n : language_line::kAllUsed) {
        EXPECT_TRUE(seen.insert(n).second) << "line " << n << " is named twice";
    }
}

// The packer's check describes exactly the lines of the program's table.
TEST(LanguageLineTable, ThePackerDescribesEveryLineTheProgramUses) {
    std::set<size_t> described;
    for (const LanguageLine& line : kLanguageLines) described.insert(line.number);
    EXPECT_EQ(described, std::set<size_t>(std::begin(language_line::kAllUsed),
                                          std::end(language_line::kAllUsed)));
}

TEST(ShippedLanguageFiles, GermanIsUtf16WithExactUmlauts) {
    std::wstring text;
    const LanguageTable table = LoadShipped(L"German", text);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text[0], L'\xFEFF');
    EXPECT_NE(table.Line(322).find(L"unterst\x00FCtzt"), std::wstring::npos)
        << WideToUtf8(table.Line(322));
    EXPECT_EQ(table.Line(370), L"&Ordner \x00E4ndern");
}

// The buttons (Install, website, e-mail, change folder) and the check boxes (desktop
// icons, start after installation) each have one keyboard mnemonic, a letter or digit
// marked with "&", and no two of them share one. ("&&" is a literal ampersand.)
TEST(ShippedLanguageFiles, ButtonsAndCheckBoxesHaveDistinctMnemonics) {
    const size_t kButtonAndCheckBoxLines[] = {356, 366, 249, 370, 368, 369};
    for (const std::wstring language : {L"English", L"German"}) {
        std::wstring text;
        const LanguageTable table = LoadShipped(language, text);
        std::set<wchar_t> taken;
        for (const size_t n : kButtonAndCheckBoxLines) {
            const std::wstring& line = table.Line(n);
            std::vector<wchar_t> mnemonics;
            for (size_t at = 0; at + 1 < line.size(); ++at) {
                if (line[at] != L'&') continue;
                if (line[at + 1] != L'&') mnemonics.push_back(line[at + 1]);
                ++at;
            }
            ASSERT_EQ(mnemonics.size(), 1u) << WideToUtf8(language) << " line " << n;
            EXPECT_TRUE(std::iswalnum(static_cast<wint_t>(mnemonics[0])))
                << WideToUtf8(language) << " line " << n;
            EXPECT_TRUE(taken.insert(static_cast<wchar_t>(std::towlower(mnemonics[0]))).second)
                << WideToUtf8(language) << " line " << n << " repeats a mnemonic";
        }
    }
}

}  // namespace
