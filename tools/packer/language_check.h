// What would go wrong when the setup loads a language file: the checks behind
// "eifpack check-language". Each finding carries the line of the file.
#pragma once

#include <string>
#include <vector>

#include "finding.h"

// `bytes` is the whole file. With a reference (another language's file, read the same
// way), both must give a text to the same set of line numbers.
std::vector<Finding> CheckLanguageFile(const std::string& bytes);
std::vector<Finding> CheckLanguageFile(const std::string& bytes, const std::string& reference,
                                       std::vector<Finding>& referenceFindings);
