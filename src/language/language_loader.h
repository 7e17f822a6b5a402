// Loading a language file from the program's folder and listing the languages there.
// Windows only; shows nothing (SetupApp::LoadLanguage shows the messages).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "language/language_table.h"

enum class LanguageLoadResult {
    Loaded,
    CannotOpen,        // "Error: Failed to load the language file."
    TooManyMissing,    // the missing-lines message with `missingFrom`
    OutOfMemory,       // no message
};

// Reads folder + "Text - " + language + ".csv" (shared for reading and writing).
// The table stays as it was when the file cannot be opened.
LanguageLoadResult LoadLanguageFile(const std::wstring& programFolder, const std::wstring& language,
                                    LanguageTable& table, uint32_t& missingFrom);

// Language names of the files "Text - *.csv" in the folder, in the order of the search.
std::vector<std::wstring> FindLanguageNames(const std::wstring& programFolder);
