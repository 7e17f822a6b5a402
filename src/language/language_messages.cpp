#include "language/language_messages.h"

const wchar_t kLanguageFileFailedMessage[] = L"Error: Failed to load the language file.";

std::wstring MissingLinesMessage(uint32_t line) {
    // Built by hand rather than with a printf format: the number can never be read as
    // anything but the one unsigned value.
    std::wstring digits;
    do {
        digits.insert(digits.begin(), static_cast<wchar_t>(L'0' + line % 10));
        line /= 10;
    } while (line != 0);
    return L"Error: More than 100 text lines missing in language file, starting at line " + digits +
           L".";
}
