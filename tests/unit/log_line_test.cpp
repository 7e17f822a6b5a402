#include "common/log_line.h"

#include <gtest/gtest.h>

TEST(LogLine, StepsAndMessagesBecomeOneUtf8LineEach) {
    EXPECT_EQ(LogLineBytes(StepLogLine(L"copy Samples\\")), "step: copy Samples\\\r\n");
    EXPECT_EQ(LogLineBytes(MessageLogLine(330, L"Cannot copy: B\u00fccher")),
              "message 330: Cannot copy: B\xC3\xBC"
              "cher\r\n");
    // A message with line breaks stays on one line.
    EXPECT_EQ(LogLineBytes(MessageLogLine(320, L"Close it.\r\nThen retry.\n")),
              "message 320: Close it.  Then retry. \r\n");
    // A character beyond the basic plane, as a pair of UTF-16 code units.
    EXPECT_EQ(LogLineBytes(std::wstring{L'\xD83D', L'\xDE00'}), "\xF0\x9F\x98\x80\r\n");
    EXPECT_EQ(LogLineBytes(MessageLogLine(0, L"C:\\App\\held.txt")), "message: C:\\App\\held.txt\r\n");
    EXPECT_EQ(LogLineBytes(L""), "\r\n");
}
