// One finding of the packer's checks: where in the checked file, how bad, and what.
#pragma once

#include <string>
#include <vector>

enum class Severity {
    // The setup refuses the file, or a key or line loses its effect: pack stops.
    Error,
    // The setup uses the value, but it looks wrong.
    Warning,
};

struct Finding {
    int line = 0;    // 1-based line of the checked file; 0 when the finding has no line
    int column = 0;  // 1-based character column; 0 when the whole line is meant
    Severity severity = Severity::Error;
    std::string message;  // UTF-8
};

// "file:line:column: error: message" (line and column left out when 0).
std::string FormatFinding(const std::string& file, const Finding& finding);

bool HasErrors(const std::vector<Finding>& findings);

// Sorts by line, then column; findings of one place keep their order.
void SortFindings(std::vector<Finding>& findings);

// Line numbers of positions in a text (1-based), found by binary search.
class LineIndex {
public:
    explicit LineIndex(const std::wstring& text);
    int LineOf(size_t position) const;
    int LineCount() const { return static_cast<int>(starts_.size()); }
    size_t LineStart(int line) const { return starts_[static_cast<size_t>(line - 1)]; }

private:
    std::vector<size_t> starts_;
};

// A text quoted for a message: UTF-8 between double quotes.
std::string Quote(const std::wstring& text);
