#include "text_encoding.h"

#include "common/text.h"

namespace {

bool StartsWithBytes(const std::string& bytes, const char* prefix, size_t length) {
    return bytes.size() >= length && bytes.compare(0, length, prefix, length) == 0;
}

}  // namespace

TextEncoding DetectTextEncoding(const std::string& bytes) {
    if (StartsWithBytes(bytes, "\xEF\xBB\xBF", 3)) return TextEncoding::Utf8WithBom;
    if (StartsWithBytes(bytes, "\xFF\xFE", 2)) return TextEncoding::Utf16Le;
    if (StartsWithBytes(bytes, "\xFE\xFF", 2)) return TextEncoding::Utf16Be;
    bool high = false;
    for (const char c : bytes) high = high || static_cast<unsigned char>(c) >= 0x80;
    std::u32string ignored;
    size_t badOffset = 0;
    // Single-byte text that happens to be valid UTF-8 needs two or more letters such as
    // "Ã¼" in a row: taking such text for UTF-8 is the rarer mistake.
    if (high && DecodeUtf8(bytes, ignored, badOffset)) return TextEncoding::Utf8;
    return TextEncoding::SingleByte;
}

bool DecodeUtf8(const std::string& bytes, std::u32string& codePoints, size_t& badOffset) {
    codePoints.clear();
    codePoints.reserve(bytes.size());
    size_t length = 0;
    for (size_t i = 0; i < bytes.size(); i += length) {
        char32_t codePoint = 0;
        if (!ReadUtf8CodePoint(bytes, i, codePoint, length)) {
            badOffset = i;
            return false;
        }
        codePoints.push_back(codePoint);
    }
    return true;
}
