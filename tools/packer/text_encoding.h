// Recognising how a vendor's text file is encoded, before it is converted to the
// single-byte text that the setup reads.
#pragma once

#include <string>

enum class TextEncoding {
    SingleByte,   // no byte order mark, not UTF-8 with any byte above 127
    Utf8,         // valid UTF-8 holding at least one character above 127
    Utf8WithBom,  // EF BB BF, then (meant to be) UTF-8
    Utf16Le,      // FF FE
    Utf16Be,      // FE FF
};

TextEncoding DetectTextEncoding(const std::string& bytes);

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF). False at the
// first invalid sequence, whose byte offset `badOffset` then tells.
bool DecodeUtf8(const std::string& bytes, std::u32string& codePoints, size_t& badOffset);
