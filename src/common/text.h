// Small text helpers shared by every subsystem. Portable: no <windows.h>.
//
// Texts are std::wstring holding UTF-16 code units in both builds; on Linux a
// wchar_t is wider, but the logic never stores more than one code unit in one.
#pragma once

#include <cstddef>
#include <string>

// Removes white space at both ends, the start first (the wide-character class of
// the standard library: blank, tab, line feed, vertical tab, form feed, carriage return, ...).
std::wstring TrimWhiteSpace(const std::wstring& text);

// Maps the ASCII letters a to z to A to Z; every other character stays as it is.
std::wstring ToUpperAscii(std::wstring text);

bool StartsWith(const std::wstring& text, const std::wstring& prefix);
bool EndsWith(const std::wstring& text, const std::wstring& suffix);

// UTF-8 <-> UTF-16 for the edges of the native tools and tests (file names, console).
std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);
// Appends one code point (up to U+10FFFF) as its UTF-8 bytes.
void AppendUtf8(char32_t codePoint, std::string& out);
// One code point of strict UTF-8 at `at` (no overlong form, no encoded surrogate, nothing
// above U+10FFFF): its value and its length in bytes. False when the bytes there are none.
bool ReadUtf8CodePoint(const std::string& bytes, std::size_t at, char32_t& codePoint,
                       std::size_t& length);
