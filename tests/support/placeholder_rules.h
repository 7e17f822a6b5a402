// The placeholder expansion exactly as the rules state it: one placeholder at a time,
// each name looked up over the whole current text. Quadratic, for tests only: whenever the
// program's expansion succeeds, it must give the same text.
#pragma once

#include <string>

#include "description/placeholder_expansion.h"
#include "description/setup_description.h"

// False when it has not ended within `steps` replacements or the text grew beyond
// `maxLength` code units.
inline bool ExpandOneByOne(std::wstring text, const FolderLookup& folders, size_t steps,
                           size_t maxLength, std::wstring& result) {
    size_t p = text.find(L'$');
    while (p != std::wstring::npos) {
        const size_t q = text.find(L'$', p + 1);
        if (q == std::wstring::npos) break;
        if (steps-- == 0 || text.size() > maxLength) return false;
        const std::wstring name = text.substr(p + 1, q - p - 1);
        std::wstring value;
        if (!folders(name, value)) {
            SetupDescription current;
            current.SetDescriptionText(text);
            value = current.GetValue(name, 0);
        }
        text.replace(p, q - p + 1, value);
        p = text.find(L'$', p);
    }
    result = text;
    return true;
}
