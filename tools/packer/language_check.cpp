/*
 * Checks a language file the way the setup would load it. LanguageFileReader refuses UTF-8 and
 * UTF-16 big-endian at once, decodes the rest, and warns of control bytes in one-byte files. It
 * then runs the setup's parser with itself as observer, turning the parser's callbacks into
 * findings and recording which file line gave each table entry. CheckUsedLines then tests every
 * line the program shows for presence, emptiness and its %s count. With a reference file, both
 * tables must give texts to the same line numbers, and the findings are sorted by line before they
 * are returned.
 */
#include "language_check.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>

#include "common/text.h"
#include "language/language_file.h"
#include "language/language_table.h"
#include "language_lines.h"
#include "text_encoding.h"

namespace {

// Bytes 0x80 to 0x9F of a one-byte file: Windows-1252 puts letters and signs there
// (the euro sign, curly quotes, dashes), but the setup takes each byte as the character
// of its number, a control character that shows as a box or not at all.
bool IsC1Control(wchar_t c) {
    return c >= 0x80 && c <= 0x9F;
}

// A language file read by the setup's own parser, which tells this reader which file
// line gives which table entry and what it passes over in silence.
class LanguageFileReader : private LanguageParseObserver {
public:
    // False when the setup cannot use the file at all.
    bool Read(const std::string& bytes, LanguageTable& table, std::vector<Finding>& findings) {
        const TextEncoding encoding = DetectTextEncoding(bytes);
        if (encoding == TextEncoding::Utf8 || encoding == TextEncoding::Utf8WithBom) {
            findings.push_back({1, 0, Severity::Error,
                                "the file is UTF-8, which the setup reads one byte per "
                                "character (\"für\" shows as \"fÃ¼r\"); save it as UTF-16LE "
                                "with byte order mark (\"Unicode\") or as Windows-1252"});
            return false;
        }
        if (encoding == TextEncoding::Utf16Be) {
            findings.push_back({1, 0, Severity::Error,
                                "the file is UTF-16 big-endian; the setup reads UTF-16LE with "
                                "byte order mark (FF FE) or one byte per character"});
            return false;
        }
        const std::wstring text =
            DecodeLanguageBytes(std::vector<unsigned char>(bytes.begin(), bytes.end()));
        // One more than the number of line feeds, so "a\nb" and "a\n" both give 2. A missing used
        // line is reported at this line, since no line of the file gave it.
        lastLine_ = 1 + static_cast<int>(std::count(text.begin(), text.end(), L'\n'));
        if (encoding == TextEncoding::SingleByte) NoteControlBytes(text, findings);
        // The observer callbacks write through this pointer with Add. It points at the caller's
        // vector only while the parser runs and is cleared right after.
        findings_ = &findings;
        uint32_t missingFrom = 0;
        // The parser's result is Read's result: false means the setup cannot use the file, and
        // CheckLanguageFile then skips all later checks.
        const bool parsed = ParseLanguageText(text, table, missingFrom, this);
        findings_ = nullptr;
        return parsed;
    }

    // File line of table entry n, or 0 when no line of the file gave it.
    int LineOfEntry(size_t n) const {
        const auto found = entryLines_.find(n);
        return found == entryLines_.end() ? 0 : found->second;
    }
    int LastLine() const { return lastLine_; }
    // The first entry whose text came from a line of another number, or none.
    uint64_t FirstMovedEntry() const { return firstMoved_; }

private:
    void Add(int line, Severity severity, const std::string& message) {
        findings_->push_back({line, 0, severity, message});
    }

    void NoteControlBytes(const std::wstring& text, std::vector<Finding>& findings) {
        int line = 1;
        int noted = 0;
        for (const wchar_t c : text) {
            if (IsC1Control(c) && noted != line) {
                findings.push_back(
                    {line, 0, Severity::Warning,
                     "a byte from 0x80 to 0x9F shows as a control character (a box or "
                     "nothing), not as the Windows-1252 sign (\u20ac, curly quotes, dashes); "
                     "save the file as UTF-16LE with byte order mark for those"});
                noted = line;
            }
            if (c == L'\n') ++line;
        }
    }

    void OnNumberField(const LanguageNumberField& field) override {
        // The line number this text lands at: the written number when it lies ahead, otherwise the
        // number the parser expected.
        const uint64_t target = field.kind == LanguageNumber::Ahead ? field.number : field.expected;
        // A field ended by a line feed is reported for every kind except TooFarAhead, which the
        // switch reports instead. Clearing reportedShift_ makes a later Behind finding appear
        // again.
        if (field.kind != LanguageNumber::TooFarAhead && field.endedByLineFeed) {
            // The next line is eaten as this one's text; the line after it is read afresh.
            Add(field.fileLine, Severity::Error,
                "no \";\" after the number: the line end ends the number field, and the next "
                "line, number and all, becomes the text of line " +
                    std::to_string(target) + " (up to its first \";\" or tab)");
            reportedShift_ = 0;
            return;
        }
        switch (field.kind) {
            case LanguageNumber::TooFarAhead:
                Add(field.fileLine, Severity::Error,
                    "number " + std::to_string(field.number) + " lies more than " +
                        std::to_string(kMaxMissingLanguageLines) + " above the expected " +
                        std::to_string(field.expected) + ": the setup refuses the whole file");
                break;
            case LanguageNumber::Behind: {
                // Later lines that keep the same offset are the same mistake.
                const uint64_t shift = field.expected - field.number;
                if (shift == reportedShift_) break;
                Add(field.fileLine, Severity::Error,
                    (field.hasDigits
                         ? "number " + std::to_string(field.number) + " repeats or goes back"
                         : std::string("no line number")) +
                        ": this text becomes line " + std::to_string(field.expected) +
                        ", and every later text moves with it");
                reportedShift_ = shift;
                // Keeps the smallest expected number at which a shift was reported. CheckUsedLines
                // stops there, because every text from that entry on sits at a moved number.
                firstMoved_ = std::min<uint64_t>(firstMoved_, field.expected);
                break;
            }
            case LanguageNumber::Expected:
            case LanguageNumber::Ahead:
                // A correct number ends the run of one shift, so a later mistake with the same
                // offset is reported again.
                reportedShift_ = 0;
                break;
        }
    }

    // When the parser reports one index twice, the later file line replaces the earlier one.
    void OnEntry(uint64_t index, int fileLine) override { entryLines_[index] = fileLine; }

    void OnIgnoredRest(int fileLine, bool loneCarriageReturn) override {
        if (loneCarriageReturn) {
            Add(fileLine, Severity::Error,
                "a carriage return without a line feed: the setup ignores everything up to "
                "the next line feed");
        } else {
            Add(fileLine, Severity::Warning,
                "the text ends at its \";\" or tab; the rest of the line is not shown");
        }
    }

    void OnUnendedLastLine(int fileLine) override {
        Add(fileLine, Severity::Error,
            "the last line has no line break at its end: the setup drops it");
    }

    std::vector<Finding>* findings_ = nullptr;
    std::map<size_t, int> entryLines_;
    int lastLine_ = 1;
    uint64_t reportedShift_ = 0;
    // UINT64_MAX means no entry has moved, so the stop test in CheckUsedLines never fires.
    uint64_t firstMoved_ = UINT64_MAX;
};

// Walks kLanguageLines in its array order and stops at the first row whose number is at or past
// the first moved entry. Rows listed after it are not checked, whatever their numbers.
void CheckUsedLines(const LanguageFileReader& reader, const LanguageTable& table,
                    std::vector<Finding>& findings) {
    for (const LanguageLine& used : kLanguageLines) {
        // Behind a numbering mistake every text has moved; that finding says so once.
        if (used.number >= reader.FirstMovedEntry()) break;
        const int line = reader.LineOfEntry(used.number);
        const std::string name = "line " + std::to_string(used.number) + " (" + used.use + ")";
        // A number beyond the table's end has no file line, so the finding goes to the file's last
        // line.
        if (used.number >= table.Size()) {
            findings.push_back({reader.LastLine(), 0, Severity::Error,
                                name + " is missing; the program shows it"});
            continue;
        }
        const std::wstring& text = table.Line(used.number);
        const size_t arguments = CountLanguageLineArguments(text);
        if (text.empty()) {
            findings.push_back(
                {line, 0, Severity::Error, name + " is empty; the program shows it"});
        } else if (used.format && arguments != 1) {
            findings.push_back({line, 0, Severity::Error,
                                name + " must hold exactly one %s; it holds " +
                                    std::to_string(arguments) +
                                    (arguments > 1 ? " (only the first is filled)" : "")});
        }
    }
}

// Numbers of the entries with a non-empty text; an empty entry counts as having no text in the
// comparison.
std::set<size_t> LinesWithText(const LanguageTable& table) {
    std::set<size_t> lines;
    for (size_t n = 0; n < table.Size(); ++n) {
        if (!table.Line(n).empty()) lines.insert(n);
    }
    return lines;
}

}  // namespace

std::vector<Finding> CheckLanguageFile(const std::string& bytes) {
    std::vector<Finding> findings;
    LanguageFileReader reader;
    LanguageTable table;
    // The used-line checks run only when the file can be used at all.
    if (reader.Read(bytes, table, findings)) CheckUsedLines(reader, table, findings);
    SortFindings(findings);
    return findings;
}

std::vector<Finding> CheckLanguageFile(const std::string& bytes, const std::string& reference,
                                       std::vector<Finding>& referenceFindings) {
    std::vector<Finding> findings;
    LanguageFileReader reader;
    LanguageTable table;
    // When this file is unusable, the comparison with the reference is skipped.
    if (!reader.Read(bytes, table, findings)) {
        SortFindings(findings);
        return findings;
    }
    CheckUsedLines(reader, table, findings);

    LanguageFileReader referenceReader;
    LanguageTable referenceTable;
    // The reference's own findings go to the caller's separate vector. When the reference cannot
    // be used, no comparison findings appear here.
    if (referenceReader.Read(reference, referenceTable, referenceFindings)) {
        const std::set<size_t> own = LinesWithText(table);
        const std::set<size_t> theirs = LinesWithText(referenceTable);
        for (const size_t n : theirs) {
            if (!own.count(n)) {
                // LineOfEntry gives 0 when no line of this file gave entry n, so the finding then
                // carries no line.
                findings.push_back(
                    {reader.LineOfEntry(n), 0, Severity::Error,
                     "line " + std::to_string(n) + " has a text in the reference but none here"});
            }
        }
        for (const size_t n : own) {
            if (!theirs.count(n)) {
                findings.push_back(
                    {reader.LineOfEntry(n), 0, Severity::Error,
                     "line " + std::to_string(n) + " has a text here but none in the reference"});
            }
        }
    }
    SortFindings(findings);
    return findings;
}
