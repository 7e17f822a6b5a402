// Loading a language file from the program's folder and listing the languages there.
// Windows only; shows nothing (SetupApp::LoadLanguage shows the messages, see
// language_messages.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "language/language_table.h"
#include "package/signed_package.h"

enum class LanguageLoadResult {
    Loaded,
    CannotOpen,      // kLanguageFileFailedMessage ("Error: Failed to load the language file.")
    TooManyMissing,  // MissingLinesMessage(missingFrom)
    OutOfMemory,     // no message
};

// Reads folder + "Text - " + language + ".csv" (the folder ends with a backslash; the
// file is opened sharing read and write with others). The table stays as it was when
// the file cannot be opened; otherwise it is emptied first. A file that opens but cannot
// be read counts as one that cannot be opened.
LanguageLoadResult LoadLanguageFile(const std::wstring& programFolder, const std::wstring& language,
                                    LanguageTable& table, uint32_t& missingFrom);
// The same with the package on: a file whose bytes do not match their hash in Setup.sig
// (or that it does not list) counts as one that opened but cannot be read.
LanguageLoadResult LoadLanguageFile(const std::wstring& programFolder, const std::wstring& language,
                                    const SignedPackage& package, LanguageTable& table,
                                    uint32_t& missingFrom);

// Language names of the files "Text - *.csv" in the folder, in the order of the search;
// names without " - " or ".csv" (also ".CSV") and folders are skipped.
std::vector<std::wstring> FindLanguageNames(const std::wstring& programFolder);
