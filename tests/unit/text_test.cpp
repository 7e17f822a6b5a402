/*
 * Checks the shared text helpers: trimming white space, upper-casing ASCII letters only, a UTF-8
 * round trip through wide text, and a strict reader that takes one UTF-8 code point at a time.
 */
#include "common/text.h"

#include <gtest/gtest.h>

TEST(Text, TrimRemovesWhiteSpaceAtBothEnds) {
    // Tabs, carriage returns and line feeds count as white space along with blanks. Blanks inside
    // the value stay, and text of nothing but blanks becomes empty.
    EXPECT_EQ(TrimWhiteSpace(L" \t\r\n value \r\n"), L"value");
    EXPECT_EQ(TrimWhiteSpace(L"   "), L"");
    EXPECT_EQ(TrimWhiteSpace(L"a b"), L"a b");
}

TEST(Text, UpperCasesAsciiLettersOnly) {
    // The a-umlaut stays lower case while every ASCII letter around it changes, and backslashes
    // and dashes pass through untouched.
    EXPECT_EQ(ToUpperAscii(L"c:\\Programme\\\u00e4pp-uninstall"), L"C:\\PROGRAMME\\\u00e4PP-UNINSTALL");
}

TEST(Text, Utf8RoundTripKeepsSurrogatePairs) {
    // The last two wide characters form one surrogate pair. The round trip must join them into a
    // single four-byte UTF-8 sequence and then split it back into the same pair.
    const std::wstring text = L"a\u00e9\u20ac\xD83D\xDE00";
    EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
}

// ReadUtf8CodePoint reads at the given offset and reports the code point and its byte count. Any
// overlong form, encoded surrogate, value above U+10FFFF, cut-short sequence, stray continuation
// byte, lead byte of five or more bytes, or empty input is refused.
TEST(Text, StrictUtf8TakesOneWholeCodePointOrNothing) {
    const struct {
        std::string bytes;
        bool valid;
        char32_t codePoint;
        std::size_t length;
    } cases[] = {
        {"A", true, U'A', 1},
        {"\xC3\xBC", true, U'\u00FC', 2},
        {"\xE2\x82\xAC!", true, U'\u20AC', 3},
        {"\xF4\x8F\xBF\xBF", true, U'\U0010FFFF', 4},
        {"\xC0\xAF", false, 0, 0},          // overlong "/"
        {"\xE0\x80\xAF", false, 0, 0},      // overlong in three bytes
        {"\xED\xA0\x80", false, 0, 0},      // an encoded surrogate
        {"\xF4\x90\x80\x80", false, 0, 0},  // above U+10FFFF
        {"\xE2\x82", false, 0, 0},          // cut short
        {"\xE2\x41\xAC", false, 0, 0},      // a continuation byte missing
        {"\x80", false, 0, 0},              // a continuation byte alone
        {"\xF8\x88\x80\x80\x80", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const auto& c : cases) {
        char32_t codePoint = 0;
        std::size_t length = 0;
        // Reading starts at offset 0. In the euro row the "!" after the three bytes is left
        // unread, so the length is 3, not 4.
        EXPECT_EQ(ReadUtf8CodePoint(c.bytes, 0, codePoint, length), c.valid) << c.bytes;
        // The outputs are only checked on success, so their values after a refusal are not
        // something these tests fix.
        if (c.valid) {
            EXPECT_EQ(codePoint, c.codePoint) << c.bytes;
            EXPECT_EQ(length, c.length) << c.bytes;
        }
    }
}
