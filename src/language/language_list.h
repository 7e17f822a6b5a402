// The choice in the language list. Portable.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

constexpr size_t kNoLanguageSelected = static_cast<size_t>(-1);

// Index (in `names`, the order in which they are added to the list) of the entry to
// select for the remembered language: the last name equal to it, compared exactly and
// case-sensitively. kNoLanguageSelected when none is equal or nothing is remembered.
size_t SelectedLanguageIndex(const std::vector<std::wstring>& names,
                             const std::wstring& remembered);
