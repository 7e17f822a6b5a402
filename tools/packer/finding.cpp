/*
 * Formats, filters and orders checker findings, and maps text positions to 1-based line numbers.
 * LineIndex stores the offset where each line starts, so the checks can give a finding its line.
 * SortFindings orders the findings and FormatFinding prints them.
 */
#include "finding.h"

#include <algorithm>

#include "common/text.h"

std::string FormatFinding(const std::string& file, const Finding& finding) {
    std::string out = file;
    if (finding.line > 0) out += ":" + std::to_string(finding.line);
    if (finding.line > 0 && finding.column > 0) out += ":" + std::to_string(finding.column);
    out += finding.severity == Severity::Error ? ": error: " : ": warning: ";
    return out + finding.message;
}

bool HasErrors(const std::vector<Finding>& findings) {
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& f) { return f.severity == Severity::Error; });
}

void SortFindings(std::vector<Finding>& findings) {
    std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
}

LineIndex::LineIndex(const std::wstring& text) {
    starts_.push_back(0);
    for (size_t at = text.find(L'\n'); at != std::wstring::npos; at = text.find(L'\n', at + 1))
        starts_.push_back(at + 1);
}

int LineIndex::LineOf(size_t position) const {
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), position);
    return static_cast<int>(after - starts_.begin());
}

std::string Quote(const std::wstring& text) {
    return "\"" + WideToUtf8(text) + "\"";
}
