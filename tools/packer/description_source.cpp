/*
 * Turns the raw bytes of a description file into Windows-1252 bytes and the wide text derived from
 * them, and records each problem as a finding with its position. ReadDescriptionSource detects the
 * encoding and rejects UTF-16 outright, leaving both texts empty. It strips a three-byte byte
 * order mark, decodes UTF-8 into code points for ConvertCodePoints, and takes single-byte input as
 * it is. Each path that goes on then cuts the bytes at the first zero byte and derives source.text
 * from what is left.
 */
#include "description_source.h"

#include <cstdio>

#include "common/text.h"
#include "description/ansi_text.h"

namespace {

// Formats as "U+" and at least four uppercase hex digits, so 0xE9 gives "U+00E9" and 0x1F600 gives
// "U+1F600"; 16 bytes hold the longest 32-bit value.
std::string CodePointName(char32_t codePoint) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
    return name;
}

std::string Utf8Of(char32_t codePoint) {
    std::string out;
    AppendUtf8(codePoint, out);
    return out;
}

// Line and column (1-based, in characters) of character `index` of a sequence.
template <typename Text>
void Position(const Text& text, size_t index, int& line, int& column) {
    line = 1;
    column = 1;
    for (size_t i = 0; i < index && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

// Converts UTF-8 code points to Windows-1252, reporting each one it cannot hold.
void ConvertCodePoints(const std::u32string& codePoints, DescriptionSource& source,
                       std::vector<Finding>& findings) {
    int line = 1;
    int column = 1;
    std::wstring wide;
    wide.reserve(codePoints.size());
    for (const char32_t codePoint : codePoints) {
        std::string byte;
        // Only code points that fit in one 16-bit unit are handed to WideToAnsi as a single
        // wchar_t; anything above 0xFFFF is reported at once.
        const bool fits = codePoint <= 0xFFFF &&
                          WideToAnsi(std::wstring(1, static_cast<wchar_t>(codePoint)), byte);
        if (!fits) {
            findings.push_back({line, column, Severity::Error,
                                "character " + CodePointName(codePoint) + " \"" +
                                    Utf8Of(codePoint) +
                                    "\" has no byte in Windows-1252, the code page that the "
                                    "setup reads; write it another way"});
            byte = "?";
        }
        source.ansi += byte;
        // Lines and columns count decoded code points, not UTF-8 bytes, so a column matches what
        // an editor shows.
        if (codePoint == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

}  // namespace

void ReadDescriptionSource(const std::string& bytes, DescriptionSource& source,
                           std::vector<Finding>& findings) {
    // The reset keeps fields from an earlier call out of the result.
    source = DescriptionSource();
    source.encoding = DetectTextEncoding(bytes);
    switch (source.encoding) {
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be:
            findings.push_back(
                {1, 0, Severity::Error, "the text is UTF-16; save it as UTF-8 or Windows-1252"});
            return;
        case TextEncoding::Utf8:
        case TextEncoding::Utf8WithBom: {
            const std::string body =
                source.encoding == TextEncoding::Utf8WithBom ? bytes.substr(3) : bytes;
            std::u32string codePoints;
            size_t badOffset = 0;
            if (!DecodeUtf8(body, codePoints, badOffset)) {
                int line = 0;
                int column = 0;
                Position(body, badOffset, line, column);
                findings.push_back({line, 0, Severity::Error,
                                    "the text begins with a UTF-8 byte order mark, but this "
                                    "line is not UTF-8"});
                // The undecodable body is kept byte for byte, so the zero-byte cut and the wide
                // conversion below still have input.
                source.ansi = body;
            } else {
                ConvertCodePoints(codePoints, source, findings);
            }
            break;
        }
        case TextEncoding::SingleByte:
            source.ansi = bytes;
            break;
    }
    // Only the first zero byte is reported, and cutting there makes ansi hold exactly what the
    // setup would read.
    const size_t zero = source.ansi.find('\0');
    if (zero != std::string::npos) {
        int line = 0;
        int column = 0;
        Position(source.ansi, zero, line, column);
        findings.push_back({line, column, Severity::Error,
                            "a zero byte ends the description here; the setup reads nothing "
                            "after it"});
        source.ansi.resize(zero);
    }
    source.text = AnsiToWide(source.ansi);
}
