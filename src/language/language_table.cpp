#include "language/language_table.h"

const std::wstring& LanguageTable::Line(size_t n) const {
    // A language file that lacks a line the program uses shows empty text there.
    static const std::wstring kEmpty;
    return n < lines_.size() ? lines_[n] : kEmpty;
}
