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

constexpr uint64_t kMaxMissingLines = 100;

bool IsSeparator(wchar_t c) {
    return c == L';' || c == L'\t' || c == L'\r' || c == L'\n';
}

size_t CountFormats(const std::wstring& text) {
    size_t count = 0;
    for (size_t at = text.find(L"%s"); at != std::wstring::npos; at = text.find(L"%s", at + 2)) {
        if (at > 0 && text[at - 1] == L'%') continue;  // "%%s" shows "%s"
        ++count;
    }
    return count;
}

// A language file read as the setup reads it, with the file line of every table entry.
class LanguageFileReader {
public:
    // False when the setup cannot use the file at all.
    bool Read(const std::string& bytes, std::vector<Finding>& findings) {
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
        text_ = DecodeLanguageBytes(std::vector<unsigned char>(bytes.begin(), bytes.end()));
        return Walk(findings);
    }

    const std::wstring& Text() const { return text_; }
    // File line of table entry n, or 0 when no line of the file gave it.
    int LineOfEntry(size_t n) const {
        const auto found = entryLines_.find(n);
        return found == entryLines_.end() ? 0 : found->second;
    }
    int LastLine() const { return lastLine_; }
    // The first entry whose text came from a line of another number, or none.
    uint64_t FirstMovedEntry() const { return firstMoved_; }

private:
    // The loader's three states, followed step by step to know which line of the file
    // gives which entry, and to name what the loader does silently.
    bool Walk(std::vector<Finding>& findings) {
        enum class State { Number, Text, Rest };
        State state = State::Number;
        uint64_t expected = 0;
        uint64_t number = 0;
        bool digits = false;
        int line = 1;
        int numberLine = 1;
        uint64_t reportedShift = 0;
        bool restReported = false;
        for (size_t i = 0; i < text_.size(); ++i) {
            const wchar_t c = text_[i];
            bool lineEnds = false;
            switch (state) {
                case State::Number:
                    if (c >= L'0' && c <= L'9') {
                        if (!digits) numberLine = line;
                        digits = true;
                        number = std::min<uint64_t>(number * 10 + (c - L'0'), UINT32_MAX);
                    } else if (IsSeparator(c)) {
                        if (!digits) numberLine = line;
                        if (number > expected && number - expected > kMaxMissingLines) {
                            findings.push_back({numberLine, 0, Severity::Error,
                                                "number " + std::to_string(number) +
                                                    " lies more than 100 above "
                                                    "the expected " +
                                                    std::to_string(expected) +
                                                    ": the setup refuses the whole file"});
                            return false;
                        }
                        if (number < expected) {
                            // Later lines that keep the same offset are the same mistake.
                            const uint64_t shift = expected - number;
                            if (shift != reportedShift) {
                                findings.push_back({numberLine, 0, Severity::Error,
                                                    (digits ? "number " + std::to_string(number) +
                                                                  " repeats or goes back"
                                                            : std::string("no line number")) +
                                                        ": this text becomes line " +
                                                        std::to_string(expected) +
                                                        ", and every later text moves with it"});
                                reportedShift = shift;
                                firstMoved_ = std::min<uint64_t>(firstMoved_, expected);
                            }
                        } else {
                            // The skipped numbers become empty texts, given by this line.
                            for (uint64_t k = expected; k < number; ++k)
                                entryLines_[k] = numberLine;
                            expected = number;
                            reportedShift = 0;
                        }
                        entryLine_ = line;
                        state = State::Text;
                        if (c == L'\n') ++line;
                        continue;
                    }
                    break;
                case State::Text:
                    if (IsSeparator(c)) {
                        entryLines_[expected] = entryLine_;
                        state = State::Rest;
                        restReported = false;
                        lineEnds = c == L'\n';
                        if (c == L'\r' && i + 1 < text_.size() && text_[i + 1] != L'\n') {
                            findings.push_back({line, 0, Severity::Error,
                                                "a carriage return without a line feed: the "
                                                "setup ignores everything up to the next line "
                                                "feed"});
                            restReported = true;
                        }
                    } else if (c == L'\\' && i + 1 < text_.size() &&
                               (text_[i + 1] == L'r' || text_[i + 1] == L'n')) {
                        ++i;  // the escape and its letter are one character of the text
                    }
                    break;
                case State::Rest:
                    lineEnds = c == L'\n';
                    if (!lineEnds && !restReported && c == L'\r' && i + 1 < text_.size() &&
                        text_[i + 1] != L'\n') {
                        findings.push_back({line, 0, Severity::Error,
                                            "a carriage return without a line feed: the setup "
                                            "ignores everything up to the next line feed"});
                        restReported = true;
                    } else if (!lineEnds && !restReported && c != L'\r' && !IsSpaceChar(c)) {
                        findings.push_back({line, 0, Severity::Warning,
                                            "the text ends at its \";\" or tab; the rest of the "
                                            "line is not shown"});
                        restReported = true;
                    }
                    break;
            }
            if (c == L'\n') ++line;
            if (lineEnds) {
                ++expected;
                number = 0;
                digits = false;
                state = State::Number;
            }
        }
        lastLine_ = line;
        if (state == State::Text || (state == State::Number && digits)) {
            findings.push_back({line, 0, Severity::Error,
                                "the last line has no line break at its end: the setup drops it"});
        }
        return true;
    }

    static bool IsSpaceChar(wchar_t c) { return c == L' ' || c == L'\t' || c == L';'; }

    std::wstring text_;
    std::map<size_t, int> entryLines_;
    int entryLine_ = 0;
    int lastLine_ = 1;
    uint64_t firstMoved_ = UINT64_MAX;
};

// The table as the program's own parser fills it.
bool LoadTable(const LanguageFileReader& reader, LanguageTable& table) {
    uint32_t missingFrom = 0;
    return ParseLanguageText(reader.Text(), table, missingFrom);
}

void CheckUsedLines(const LanguageFileReader& reader, const LanguageTable& table,
                    std::vector<Finding>& findings) {
    for (const LanguageLine& used : kLanguageLines) {
        // Behind a numbering mistake every text has moved; that finding says so once.
        if (used.number >= reader.FirstMovedEntry()) break;
        const int line = reader.LineOfEntry(used.number);
        const std::string name = "line " + std::to_string(used.number) + " (" + used.use + ")";
        if (used.number >= table.Size()) {
            findings.push_back({reader.LastLine(), 0, Severity::Error,
                                name + " is missing; the program shows it"});
            continue;
        }
        const std::wstring& text = table.Line(used.number);
        if (text.empty()) {
            findings.push_back(
                {line, 0, Severity::Error, name + " is empty; the program shows it"});
        } else if (used.format && CountFormats(text) != 1) {
            findings.push_back({line, 0, Severity::Error,
                                name + " must hold exactly one %s; it holds " +
                                    std::to_string(CountFormats(text))});
        }
    }
}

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
    if (reader.Read(bytes, findings) && LoadTable(reader, table))
        CheckUsedLines(reader, table, findings);
    SortFindings(findings);
    return findings;
}

std::vector<Finding> CheckLanguageFile(const std::string& bytes, const std::string& reference,
                                       std::vector<Finding>& referenceFindings) {
    std::vector<Finding> findings;
    LanguageFileReader reader;
    LanguageTable table;
    if (!reader.Read(bytes, findings) || !LoadTable(reader, table)) {
        SortFindings(findings);
        return findings;
    }
    CheckUsedLines(reader, table, findings);

    LanguageFileReader referenceReader;
    LanguageTable referenceTable;
    if (referenceReader.Read(reference, referenceFindings) &&
        LoadTable(referenceReader, referenceTable)) {
        const std::set<size_t> own = LinesWithText(table);
        const std::set<size_t> theirs = LinesWithText(referenceTable);
        for (const size_t n : theirs) {
            if (!own.count(n)) {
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
