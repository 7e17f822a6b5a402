// A language file from any bytes: decoding, parsing, the file-name rule and the
// filling of format lines. No crash, and the parser keeps its own promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "language/language_file.h"
#include "language/language_table.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<unsigned char> bytes(data, data + size);
    const std::wstring text = DecodeLanguageBytes(bytes);
    const bool utf16 = size >= 2 && data[0] == 0xFF && data[1] == 0xFE;
    Require(text.size() == (utf16 ? size / 2 : size));

    LanguageTable table;
    uint32_t missingFrom = 0;
    if (!ParseLanguageText(text, table, missingFrom)) {
        // The message names the first line that is missing: the table ends just there.
        Require(missingFrom == table.Size());
    }
    // Every line is trimmed text; a text field never holds a separator.
    for (size_t n = 0; n < table.Size(); ++n) {
        const std::wstring& line = table.Line(n);
        Require(line.find_first_of(L";\t") == std::wstring::npos);
        const std::wstring filled = FormatLanguageLine(line, L"ARG");
        if (line.find(L'%') == std::wstring::npos) Require(filled == line);
    }
    Require(table.Line(table.Size() + 7).empty());

    // Hostile format lines straight from the input, too.
    const std::wstring filled = FormatLanguageLine(text, L"%s%n");
    if (text.find(L'%') == std::wstring::npos) Require(filled == text);

    std::wstring language;
    if (LanguageNameFromFileName(text, language)) Require(language.size() < text.size());
    return 0;
}
