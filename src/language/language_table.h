// The lines of the loaded language file: entry n is the text of line number n.
#pragma once

#include <string>
#include <vector>

class LanguageTable {
public:
    // The text of line n; empty text for a line beyond the end of the table.
    const std::wstring& Line(size_t n) const;
    size_t Size() const { return lines_.size(); }
    void Clear() { lines_.clear(); }
    void Append(std::wstring text) { lines_.push_back(std::move(text)); }

private:
    std::vector<std::wstring> lines_;
};
