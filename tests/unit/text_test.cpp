#include "common/text.h"

#include <gtest/gtest.h>

TEST(Text, TrimRemovesWhiteSpaceAtBothEnds) {
    EXPECT_EQ(TrimWhiteSpace(L" \t\r\n value \r\n"), L"value");
    EXPECT_EQ(TrimWhiteSpace(L"   "), L"");
    EXPECT_EQ(TrimWhiteSpace(L"a b"), L"a b");
}

TEST(Text, UpperCasesAsciiLettersOnly) {
    EXPECT_EQ(ToUpperAscii(L"c:\\Programme\\\u00e4pp-uninstall"), L"C:\\PROGRAMME\\\u00e4PP-UNINSTALL");
}

TEST(Text, Utf8RoundTripKeepsSurrogatePairs) {
    const std::wstring text = L"a\u00e9\u20ac\xD83D\xDE00";
    EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
}
