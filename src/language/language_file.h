// The language file format: decoding and parsing. Portable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "language/language_table.h"

// UTF-16LE when the bytes start with FF FE (the mark itself stays the first character,
// an odd last byte is ignored); otherwise one character per byte, code = byte value.
std::wstring DecodeLanguageBytes(const std::vector<unsigned char>& bytes);

// Parses decoded text into the table (which is emptied first). False when a line
// number jumps more than 100 above the expected one; `missingFrom` is then the expected
// line number that the message names, and the table keeps the lines read before.
// A line number too large for 32 bits counts as 4294967295.
bool ParseLanguageText(const std::wstring& text, LanguageTable& table, uint32_t& missingFrom);

// Name of the language of a file name "Text - <name>.csv": the text between the first
// " - " and the ".csv" found from four characters after it. False for other names.
bool LanguageNameFromFileName(const std::wstring& fileName, std::wstring& language);

// Fills a language line that is a format text with one text argument, the way printf
// would for a sound format, without trusting the line: the first "%s" becomes the
// argument and "%%" a single "%"; any other "%" (a second "%s", "%d", "%n", a lone "%")
// is shown as written.
std::wstring FormatLanguageLine(const std::wstring& format, const std::wstring& argument);
