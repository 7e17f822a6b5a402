// The fixed English texts of a failed language load, shown before any language file
// is available. Portable.
#pragma once

#include <cstdint>
#include <string>

extern const wchar_t kLanguageFileFailedMessage[];  // "Error: Failed to load the language file."

// "Error: More than 100 text lines missing in language file, starting at line %d." with
// the expected line number, written as an unsigned decimal number.
std::wstring MissingLinesMessage(uint32_t line);
