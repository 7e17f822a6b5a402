// The fixed English texts shown before any language file is available: an unreadable
// setup description and a failed language load. Portable.
#pragma once

#include <cstdint>
#include <string>

// Shown by start-up and by the dialog's initialisation when Setup.eif cannot be read.
inline constexpr wchar_t kDescriptionFailedMessage[] =
    L"Error opening the setup ini file.\nTerminating the setup.";

extern const wchar_t kLanguageFileFailedMessage[];  // "Error: Failed to load the language file."

// "Error: More than 100 text lines missing in language file, starting at line %d." with
// the expected line number, written as an unsigned decimal number.
std::wstring MissingLinesMessage(uint32_t line);
