#include "language/language_list.h"

size_t SelectedLanguageIndex(const std::vector<std::wstring>& names,
                             const std::wstring& remembered) {
    // The list selects each equal entry as it is added, so the last one keeps it.
    size_t selected = kNoLanguageSelected;
    if (remembered.empty()) return selected;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == remembered) selected = i;
    }
    return selected;
}
