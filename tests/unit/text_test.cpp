#include "common/text.h"

#include <gtest/gtest.h>

#include <limits>

TEST(Text, TrimRemovesWhiteSpaceAtBothEnds) {
    EXPECT_EQ(TrimWhiteSpace(L" \t\r\n value \r\n"), L"value");
    EXPECT_EQ(TrimWhiteSpace(L"   "), L"");
    EXPECT_EQ(TrimWhiteSpace(L"a b"), L"a b");
}

TEST(Text, UpperCasesAsciiLettersOnly) {
    EXPECT_EQ(ToUpperAscii(L"c:\\Programme\\\u00e4pp-uninstall"), L"C:\\PROGRAMME\\\u00e4PP-UNINSTALL");
}

TEST(Text, DecimalTextOfTheEdges) {
    const struct {
        long long value;
        const wchar_t* text;
    } cases[] = {
        {0, L"0"},
        {7, L"7"},
        {-330, L"-330"},
        {4294967295LL, L"4294967295"},
        {std::numeric_limits<long long>::max(), L"9223372036854775807"},
        {std::numeric_limits<long long>::min(), L"-9223372036854775808"},
    };
    for (const auto& c : cases) EXPECT_EQ(DecimalText(c.value), c.text) << c.value;
}

TEST(Text, Utf8RoundTripKeepsSurrogatePairs) {
    const std::wstring text = L"a\u00e9\u20ac\xD83D\xDE00";
    EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
}
