// The language file check: the shipped files pass, and each kind of damage that a
// translator can do is named on its line.
#include "language_check.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/file_bytes.h"
#include "common/text.h"

#ifndef SETUP_EXAMPLE_FOLDER
#error "SETUP_EXAMPLE_FOLDER must name the example folder (tests/unit/CMakeLists.txt)"
#endif

namespace {

std::string ReadShipped(const std::wstring& language) {
    const std::wstring path = Utf8ToWide(SETUP_EXAMPLE_FOLDER) + L"Text - " + language + L".csv";
    std::vector<unsigned char> bytes;
    EXPECT_TRUE(ReadWholeFile(path, FileSharing::ShareAll, bytes)) << WideToUtf8(path);
    return std::string(bytes.begin(), bytes.end());
}

std::string Describe(const std::vector<Finding>& findings) {
    std::ostringstream out;
    for (const Finding& f : findings) out << "\n  " << FormatFinding("t", f);
    return out.str();
}

// The English file split into its lines (CR LF endings, one line per number 0..370).
std::vector<std::string> EnglishLines() {
    std::vector<std::string> lines;
    std::istringstream in(ReadShipped(L"English"));
    for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
    return lines;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line;
    return out;
}

bool Has(const std::vector<Finding>& findings, int line, Severity severity,
         const std::string& fragment) {
    for (const Finding& f : findings) {
        if (f.line == line && f.severity == severity &&
            f.message.find(fragment) != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace

TEST(LanguageCheck, ShippedFilesPassAloneAndAgainstEachOther) {
    const std::string english = ReadShipped(L"English");
    const std::string german = ReadShipped(L"German");
    std::vector<Finding> referenceFindings;
    EXPECT_TRUE(CheckLanguageFile(english).empty()) << Describe(CheckLanguageFile(english));
    EXPECT_TRUE(CheckLanguageFile(german).empty()) << Describe(CheckLanguageFile(german));
    const std::vector<Finding> findings = CheckLanguageFile(german, english, referenceFindings);
    EXPECT_TRUE(findings.empty()) << Describe(findings);
    EXPECT_TRUE(referenceFindings.empty()) << Describe(referenceFindings);
}

TEST(LanguageCheck, DamageIsNamedOnItsLine) {
    // File line n + 1 holds number n.
    struct DamageCase {
        size_t number;  // the line that is replaced
        std::string text;
        int reportedLine;
        Severity severity;
        const char* fragment;
        size_t findings;
    };
    const Severity E = Severity::Error;
    const Severity W = Severity::Warning;
    const DamageCase cases[] = {
        // A repeated number moves every later text: one finding, not one per later line.
        {101, "100;Repeated\r\n", 102, E,
         "number 100 repeats or goes back: this text becomes line 101, and every later text "
         "moves with it",
         1},
        {300, "\r\n", 301, E, "no line number: this text becomes line 300", 1},
        // A blank line with a line feed alone: the next line is eaten as its text, and
        // the numbers after it are in place again.
        {300, "\n", 301, E, "no \";\" after the number: the line end ends the number field", 1},
        {300, "300\r\n", 301, E, "", 0},  // a number alone before CR LF: an empty text
        {300, "300\n", 301, E, "becomes the text of line 300", 1},
        // A gap is filled with empty texts: the first used line in it is named at the jump,
        // and the next line's number goes back.
        {200, "250;Jump\r\n", 201, E, "line 249 (caption of the e-mail button", 2},
        {200, "250;Jump\r\n", 202, E, "number 201 repeats or goes back", 2},
        {200, "301;Jump\r\n", 201, E, "number 301 lies more than 100 above the expected 200", 1},
        {320, "320;%s is running, %s\r\n", 321, E, "line 320 (", 1},
        {320, "320;%s is running, %s\r\n", 321, E,
         "must hold exactly one %s; it holds 2 (only the first is filled)", 1},
        {320, "320;%%%s is running\r\n", 321, E, "", 0},  // "%%" and then the one "%s"
        {332, "332;Install the reader now?\r\n", 333, E, "it holds 0", 1},
        {334, "334;100%%s done\r\n", 335, E, "line 334", 1},
        {356, "356;\r\n", 357, E, "line 356 (caption of the Install button", 1},
        {249, "249;E-mail; support\r\n", 250, W, "the rest of the line is not shown", 1},
        {10, "10;A\rB\r\n", 11, E, "a carriage return without a line feed", 1},
        // Windows-1252's euro sign in a one-byte file is a control character to the setup.
        {10, "10;Price \x80 5\r\n", 11, W, "a byte from 0x80 to 0x9F", 1},
    };
    for (const DamageCase& c : cases) {
        std::vector<std::string> lines = EnglishLines();
        ASSERT_EQ(lines.size(), 371u);
        lines[c.number] = c.text;
        const std::vector<Finding> findings = CheckLanguageFile(Join(lines));
        if (c.findings > 0) {
            EXPECT_TRUE(Has(findings, c.reportedLine, c.severity, c.fragment))
                << c.text << Describe(findings);
        }
        EXPECT_EQ(findings.size(), c.findings) << c.text << Describe(findings);
    }
}

TEST(LanguageCheck, EncodingsAndEndsOfFile) {
    const std::string english = ReadShipped(L"English");
    // UTF-8, with or without its mark, is refused with a hint; so is UTF-16 big-endian.
    for (const std::string& bytes : {std::string("0;f\xC3\xBCr\r\n"), "\xEF\xBB\xBF" + english,
                                     std::string("\xFE\xFF\0"
                                                 "0",
                                                 4)}) {
        const std::vector<Finding> findings = CheckLanguageFile(bytes);
        ASSERT_EQ(findings.size(), 1u) << Describe(findings);
        EXPECT_EQ(findings[0].line, 1);
        EXPECT_EQ(findings[0].severity, Severity::Error);
        EXPECT_NE(findings[0].message.find("UTF-16LE"), std::string::npos) << findings[0].message;
    }
    // The same texts in UTF-16LE with byte order mark pass.
    std::string utf16 = "\xFF\xFE";
    for (const char c : english) {
        utf16.push_back(c);
        utf16.push_back('\0');
    }
    EXPECT_TRUE(CheckLanguageFile(utf16).empty()) << Describe(CheckLanguageFile(utf16));
    // A last line without its line break is dropped by the loader.
    const std::string cut = english.substr(0, english.size() - 2);
    const std::vector<Finding> findings = CheckLanguageFile(cut);
    EXPECT_TRUE(Has(findings, 371, Severity::Error, "the last line has no line break"))
        << Describe(findings);
    EXPECT_TRUE(Has(findings, 371, Severity::Error, "line 370 (caption of the change-folder"))
        << Describe(findings);
}

TEST(LanguageCheck, ReferenceNeedsTheSameLines) {
    const std::string english = ReadShipped(L"English");
    std::vector<std::string> lines = EnglishLines();
    lines[5] = "5;An extra text\r\n";
    lines[362] = "362;\r\n";  // empty in English too: no finding
    lines[363 - 0] = "363;\r\n";
    std::vector<Finding> referenceFindings;
    const std::vector<Finding> findings =
        CheckLanguageFile(Join(lines), english, referenceFindings);
    EXPECT_TRUE(
        Has(findings, 6, Severity::Error, "line 5 has a text here but none in the reference"))
        << Describe(findings);
    EXPECT_TRUE(
        Has(findings, 364, Severity::Error, "line 363 has a text in the reference but none here"))
        << Describe(findings);
    EXPECT_TRUE(Has(findings, 364, Severity::Error, "line 363 (")) << Describe(findings);
    EXPECT_EQ(findings.size(), 3u) << Describe(findings);
    EXPECT_TRUE(referenceFindings.empty());
}
