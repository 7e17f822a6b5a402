// The description text as the vendor wrote it: Windows-1252 as the setup reads it, or
// UTF-8 (with or without byte order mark), converted to Windows-1252 here.
#pragma once

#include <string>
#include <vector>

#include "finding.h"
#include "text_encoding.h"

struct DescriptionSource {
    TextEncoding encoding = TextEncoding::SingleByte;
    // The bytes to encrypt: Windows-1252, cut at a zero byte as the setup would cut it.
    std::string ansi;
    // The same text as the setup sees it after its conversion to wide text.
    std::wstring text;
};

// Converts the file's bytes. Each character that Windows-1252 cannot hold, a zero byte,
// UTF-16 and damaged UTF-8 are errors with line and column. The text is filled also
// then (an unrepresentable character becomes "?"), so that the rest can be checked.
void ReadDescriptionSource(const std::string& bytes, DescriptionSource& source,
                           std::vector<Finding>& findings);
