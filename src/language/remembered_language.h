// Where the interface language is remembered, and the language used when none is.
#pragma once

inline constexpr wchar_t kRememberedLanguageKey[] =
    L"HKEY_CURRENT_USER\\Software\\Varore's Projects";
inline constexpr wchar_t kDefaultLanguage[] = L"English";
