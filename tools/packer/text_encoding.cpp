#include "text_encoding.h"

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
    for (size_t i = 0; i < bytes.size();) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        size_t length = 0;
        char32_t codePoint = 0;
        char32_t least = 0;
        if (lead < 0x80) {
            length = 1;
            codePoint = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1F;
            least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0F;
            least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07;
            least = 0x10000;
        } else {
            badOffset = i;
            return false;
        }
        if (i + length > bytes.size()) {
            badOffset = i;
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) {
                badOffset = i;
                return false;
            }
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        if (codePoint < least || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            badOffset = i;
            return false;
        }
        codePoints.push_back(codePoint);
        i += length;
    }
    return true;
}
