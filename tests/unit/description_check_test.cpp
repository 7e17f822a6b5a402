/*
 * Runs CheckDescriptionText and ReadDescriptionSource over small edits of one known-good
 * description and asserts where and how each problem is reported. With rebuilds the full
 * description from kComplete with one line swapped, so every case starts from text that yields no
 * findings and any finding comes from the edit alone. Describe turns findings into text for
 * failure messages. Each mistake case fixes the reported line, the severity, a fragment of the
 * message and the total count of findings, so side effects of an edit are counted too. Further
 * tests cover ordering, key suggestions, encodings, long placeholder chains and refused
 * expansions.
 */
#include "description_check.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "description_source.h"

namespace {

// A complete description, one key or item a line; the cases replace one of its lines.
const char* const kComplete[] = {
    "[Application title]",                                                            // 1
    "Example Viewer",                                                                 // 2
    "[Application version short]",                                                    // 3
    "1.0",                                                                            // 4
    "[Application version long]",                                                     // 5
    "1.0.0",                                                                          // 6
    "[Publisher]",                                                                    // 7
    "Varore",                                                                         // 8
    "[Setup dialog title]",                                                           // 9
    "Setup",                                                                          // 10
    "[Install Folder]",                                                               // 11
    "$Program Files Folder$\\Example Viewer   // default folder",                     // 12
    "[Setup Filename]",                                                               // 13
    "Setup.exe",                                                                      // 14
    "[Application Filename]",                                                         // 15
    "Viewer.exe",                                                                     // 16
    "[Application screenshot]",                                                       // 17
    "shot.bmp",                                                                       // 18
    "[Language RegKey]  // the remembered language",                                  // 19
    "Example Language",                                                               // 20
    "[Application files]",                                                            // 21
    "Setup.exe:Setup Example",                                                        // 22
    "Viewer.exe : +Viewer",                                                           // 23
    "Setup.eif",                                                                      // 24
    "shot.bmp",                                                                       // 25
    "[Uninstall registry settings]",                                                  // 26
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\X",  // 27
    "REG_SZ:DisplayName=$Application title$",                                         // 28
    "REG_SZ:UninstallString=Setup.exe -uninstall",                                    // 29
    "REG_DWORD:NoModify=1",                                                           // 30
    "[Data files]",                                                                   // 31
    "Data.txt",                                                                       // 32
    "[Registry values to uninstall]",                                                 // 33
    "HKEY_CURRENT_USER\\Software\\Varore's Projects\\Example Language",               // 34
    "[End]",                                                                          // 35
    "End",                                                                            // 36
};

// The complete description with line `line` (1-based) replaced by `text` (0: unchanged).
std::wstring With(int line, const std::string& text) {
    std::string out;
    int number = 0;
    for (const char* original : kComplete) {
        ++number;
        out += (number == line ? text : std::string(original)) + "\n";
    }
    // Copies each char into one wchar_t without any decoding, which keeps ASCII text as it is;
    // kComplete and every edit below are ASCII.
    return std::wstring(out.begin(), out.end());
}

std::string Describe(const std::vector<Finding>& findings) {
    std::ostringstream out;
    // Each finding goes on its own indented line after a newline, formatted by FormatFinding with
    // "d" as its first argument. With no findings the result is an empty string, so a passing
    // failure message gains nothing.
    for (const Finding& f : findings) out << "\n  " << FormatFinding("d", f);
    return out.str();
}

struct MistakeCase {
    int line;  // the line of kComplete that is replaced
    const char* text;
    // Counted in the edited text, after any lines the replacement adds; a case with findings 0
    // never checks it.
    int reportedLine;
    Severity severity;
    // Only needs to occur somewhere in the message of the matching finding, not be the whole
    // message.
    const char* fragment;
    size_t findings;  // all findings of the case, consequences included
};

}  // namespace

// Every other case relies on this one: only if the unedited text is clean can each finding be
// traced to the edit.
TEST(DescriptionCheck, CompleteDescriptionHasNothingToReport) {
    // Includes a comment behind a value and one behind a key: both are comments.
    const std::vector<Finding> findings = CheckDescriptionText(With(0, ""));
    EXPECT_TRUE(findings.empty()) << Describe(findings);
}

TEST(DescriptionCheck, EachMistakeIsReportedOnItsLineWithItsKind) {
    const Severity E = Severity::Error;
    const Severity W = Severity::Warning;
    const MistakeCase cases[] = {
        // Keys the setup does not know, with the nearest one it does.
        {7, "[Publsher]", 7, E,
         "unknown key [Publsher]: the setup does not read it (nearest "
         "known key: [Publisher])",
         2},
        {7, "[Publsher]", 36, E, "no key [Publisher]; the setup needs it", 2},
        {8, "Varore\n[Email]\nsupport@example.com", 9, E, "nearest known key: [E-mail]", 1},
        {8, "Varore\n[Acrobat File]\nReader.exe", 9, E, "nearest known key: [Acrobat Filename]", 1},
        {8, "Varore\n[Application Title]\nX", 9, E, "nearest known key: [Application title]", 1},
        {32, "Data.txt\n[Publisher]\nOther", 33, E, "already written on line 7", 1},
        // Comments and placeholders.
        {10, "Setup\n[Website Home]\nhttps://www.example.com", 12, E,
         "this value becomes \"https:\"", 1},
        {10, "Setup\n[Website Home]\nhttp:www.example.com", 11, W, "begins with a scheme", 1},
        {10, "Example $Viewer Setup", 10, E,
         "no partner on its line; the setup pairs it with the \"$\" on line 12", 1},
        {32, "Data$.txt", 32, W, "this \"$\" has no partner; it stays in the text", 1},
        {10, "Setup $Nowhere$", 10, E, "placeholder $Nowhere$ names no key and no folder", 1},
        {10, "Setup $$", 10, E, "\"$$\" names nothing", 1},
        {10, "Setup $A$\n[A]\n$B$\n[B]\n$A$", 11, E, "placeholder cycle $A$ -> $B$ -> $A$", 1},
        {10, "Setup [beta", 10, E,
         "opens no key (no \"]\" on its line) and ends the value of "
         "[Setup dialog title]",
         1},
        {1, "Stray text\n[Application title]", 1, W, "text before the first key", 1},
        // The End rule and needed keys.
        {36, "end", 35, E, "the value of [End] is not exactly \"End\"", 1},
        {35, "", 36, E, "no key [End] with the value \"End\"", 2},
        {8, "", 7, E, "key [Publisher] is empty", 1},
        {8, "Varore\nSecond line", 9, W, "[Publisher] takes one line", 1},
        // Lists.
        {25, "shot.bmp\n\nExtra.txt", 26, E,
         "ends the list [Application files]; the 1 line after it is ignored", 1},
        {32, ":x\nData.txt", 32, E, "ends the list [Data files]; the 1 line after it", 1},
        {30, "REG_SZ:A\nREG_DWORD:NoModify=1", 30, E,
         "this line is not TYPE:NAME=DATA and ends the list [Uninstall registry settings]", 1},
        {30, "REG_BINARY:NoModify=1", 30, E, "unknown registry type \"REG_BINARY\"", 1},
        {30, "REG_DWORD:NoModify=yes", 30, W, "is not a decimal number; the setup writes 0", 1},
        {27, "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\X", 27, E,
         "\"HKCU\" is not a registry root", 1},
        {27, "HKEY_CURRENT_USER\\Software\\X", 27, W, "write no uninstall entry", 1},
        {29, "REG_SZ:Comments=x", 27, E, "the uninstall entry writes no UninstallString", 1},
        {34, "HKEY_CURRENT_USER\\Software\\Other", 19, W,
         "is not among the [Registry values to uninstall]", 1},
        {34, "HKEY_LOCAL\\Software\\Varore's Projects\\Example Language", 34, E,
         "\"HKEY_LOCAL\" is not a registry root", 2},
        {22, "Other.exe", 22, E, "\"Setup.exe\" is not among the [Application files]", 1},
        {24, "Other.eif", 22, E, "\"Setup.eif\" is not among the [Application files]", 1},
        {25, "other.bmp", 22, E, "\"shot.bmp\" is not among the [Application files]", 1},
        {23, "Other.exe", 22, E, "\"Viewer.exe\" is not among the [Application files]", 1},
        // A file below a folder would be copied to the top and left by the uninstall; a
        // folder entry, a "-" entry (only removed) and a data file are taken as listed.
        {25, "shot.bmp\nDocs\\Manual.pdf", 26, E, "\"Docs\\Manual.pdf\" names a file below a folder", 1},
        {25, "shot.bmp\nDocs/Manual.pdf", 26, E, "names a file below a folder", 1},
        {25, "shot.bmp\nDocs\\\n-Old\\Old.dll", 0, E, "", 0},
        {32, "Notes\\Data.txt", 0, E, "", 0},
        {8, "Varore\n[E-mail]\nsupport", 9, W, "holds no \"@\"", 1},
    };
    for (const MistakeCase& c : cases) {
        const std::vector<Finding> findings = CheckDescriptionText(With(c.line, c.text));
        // A case passes only when a single finding matches the line, the severity and the fragment
        // together; matches spread across different findings do not count.
        bool found = false;
        for (const Finding& f : findings) {
            found = found || (f.line == c.reportedLine && f.severity == c.severity &&
                              f.message.find(c.fragment) != std::string::npos);
        }
        // A case without findings shows that the line is fine as it stands.
        EXPECT_TRUE(found || c.findings == 0)
            << "line " << c.line << " = " << c.text << Describe(findings);
        // The total is checked even when the expected finding was found, so an edit that also
        // causes an unexpected extra finding still fails.
        EXPECT_EQ(findings.size(), c.findings) << c.text << Describe(findings);
    }
}

TEST(DescriptionCheck, OneStrayDollarIsOneFinding) {
    // Without the stray sign taken out, everything up to the next "$" would vanish and
    // take half of the keys with it.
    std::wstring text = With(2, "Example $Viewer");
    const std::vector<Finding> findings = CheckDescriptionText(text);
    ASSERT_EQ(findings.size(), 1u) << Describe(findings);
    // The finding belongs to the line of the unpaired sign.
    EXPECT_EQ(findings[0].line, 2);
}

TEST(DescriptionCheck, FindingsComeInLineOrder) {
    const std::vector<Finding> findings =
        CheckDescriptionText(With(30, "REG_BINARY:A=1\n[Bogus]\nx") + L"[Publsher]\n");
    ASSERT_GE(findings.size(), 3u) << Describe(findings);
    for (size_t i = 1; i < findings.size(); ++i) EXPECT_LE(findings[i - 1].line, findings[i].line);
}

TEST(DescriptionSource, EncodingsAreConvertedOrRefused) {
    struct EncodingCase {
        // Each row gives the raw file bytes, the encoding the reader must detect, the single-byte
        // text that results, and the one error expected, if any.
        std::string bytes;
        TextEncoding encoding;
        std::string ansi;      // what pack encrypts
        // Column 0 means the error names a line but no column, as for the byte that is not UTF-8
        // after the byte order mark and for the UTF-16 file.
        int line, column;      // of the one error; 0: none
        const char* fragment;  // of that error
    };
    const EncodingCase cases[] = {
        {"f\xFCr", TextEncoding::SingleByte, "f\xFCr", 0, 0, ""},
        {"f\xC3\xBCr \xE2\x82\xAC", TextEncoding::Utf8, "f\xFCr \x80", 0, 0, ""},
        {"\xEF\xBB\xBF"
         "f\xC3\xBCr",
         TextEncoding::Utf8WithBom, "f\xFCr", 0, 0, ""},
        {"\xEF\xBB\xBF"
         "plain",
         TextEncoding::Utf8WithBom, "plain", 0, 0, ""},
        {"a\nb\xC3\xBC\xE4\xB8\xAD", TextEncoding::Utf8, "a\nb\xFC?", 2, 3, "U+4E2D"},
        {"\xF0\x9F\x98\x80", TextEncoding::Utf8, "?", 1, 1, "U+1F600"},
        {"\xEF\xBB\xBF"
         "a\n\xFC",
         TextEncoding::Utf8WithBom, "a\n\xFC", 2, 0, "not UTF-8"},
        {std::string("\xFF\xFE[\0", 4), TextEncoding::Utf16Le, "", 1, 0, "UTF-16"},
        {std::string("ab\ncd\0ef", 8), TextEncoding::SingleByte, "ab\ncd", 2, 3, "zero byte"},
    };
    for (const EncodingCase& c : cases) {
        DescriptionSource source;
        std::vector<Finding> findings;
        ReadDescriptionSource(c.bytes, source, findings);
        EXPECT_EQ(source.encoding, c.encoding) << c.bytes;
        EXPECT_EQ(source.ansi, c.ansi) << c.bytes;
        // A row without an error must produce no findings at all, warnings included.
        if (c.line == 0) {
            EXPECT_TRUE(findings.empty()) << c.bytes << Describe(findings);
            continue;
        }
        // Otherwise exactly one finding is allowed, and it must be an error.
        ASSERT_EQ(findings.size(), 1u) << c.bytes << Describe(findings);
        EXPECT_EQ(findings[0].line, c.line) << c.bytes;
        EXPECT_EQ(findings[0].column, c.column) << c.bytes;
        EXPECT_EQ(findings[0].severity, Severity::Error) << c.bytes;
        EXPECT_NE(findings[0].message.find(c.fragment), std::string::npos) << findings[0].message;
    }
}

TEST(DescriptionCheck, NearestKnownKeyPrefersCaseAndSmallEdits) {
    // Misspellings one letter or sign away are matched: "Publsher" lacks one letter of "Publisher"
    // and "Email" lacks the dash of "E-mail". A name differing only in letter case is matched to
    // that key.
    EXPECT_EQ(NearestKnownKey(L"Publsher"), L"Publisher");
    EXPECT_EQ(NearestKnownKey(L"Email"), L"E-mail");
    EXPECT_EQ(NearestKnownKey(L"install folder"), L"Install Folder");
    EXPECT_EQ(NearestKnownKey(L"Data Files"), L"Data files");
}

TEST(DescriptionCheck, LongPlaceholderChainsEndInOneFinding) {
    // Thousands of keys, each naming the next and the last naming the first: walked
    // without recursion, reported once and shortened.
    constexpr int kKeys = 20000;
    std::wstring chain;
    for (int i = 0; i < kKeys; ++i) {
        // Key K(i) holds only $K(i+1)$. The modulo makes the last key name K0, closing a single
        // cycle of 20000 keys, two lines each.
        chain += L"[K" + std::to_wstring(i) + L"]\n$K" + std::to_wstring((i + 1) % kKeys) + L"$\n";
    }
    const std::vector<Finding> findings = CheckDescriptionText(With(10, "Setup $K0$") + chain);
    ASSERT_EQ(findings.size(), 1u) << Describe(findings);
    EXPECT_EQ(findings[0].line, 37);  // [K0], the first key of the chain
    EXPECT_NE(findings[0].message.find("$K0$ -> $K1$ -> "), std::string::npos);
    // Only 8 of the 20000 keys are written out in the message; the other 19992 are counted.
    EXPECT_NE(findings[0].message.find("(19992 more) -> $K0$"), std::string::npos)
        << findings[0].message;
}

TEST(DescriptionCheck, RefusedExpansionsAreReportedWithTheirReason) {
    // True when some error finding holds the text; a warning with the same text does not count.
    const auto mentions = [](const std::vector<Finding>& findings, const std::string& part) {
        for (const Finding& f : findings) {
            if (f.message.find(part) != std::string::npos && f.severity == Severity::Error) {
                return true;
            }
        }
        return false;
    };
    // [K] holds x$K$, so K names itself: a cycle of length one, which must still be reported.
    const std::vector<Finding> cycle = CheckDescriptionText(With(10, "Setup $K$\n[K]\nx$K$"));
    EXPECT_TRUE(mentions(cycle, "placeholder cycle $K$ -> $K$: the setup refuses this description"))
        << Describe(cycle);

    std::string doubling = "Setup $K0$";
    // Each of 40 keys holds its successor twice, so expanding $K0$ would double the text 40 times,
    // about 2^40 copies of $K40$. The checker has to report the size limit instead of expanding
    // that far.
    for (int i = 0; i < 40; ++i) {
        doubling += "\n[K" + std::to_string(i) + "]\n$K" + std::to_string(i + 1) + "$$K" +
                    std::to_string(i + 1) + "$";
    }
    const std::vector<Finding> large = CheckDescriptionText(With(10, doubling));
    EXPECT_TRUE(mentions(large, "expanding the placeholders inserts more than")) << Describe(large);
    // The refused expansion must not also be blamed on [End], which the text does contain.
    EXPECT_FALSE(mentions(large, "[End]")) << Describe(large);
}
