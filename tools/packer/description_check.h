// What would fail or surprise when the setup loads a description: the checks behind
// "eifpack check" and "eifpack pack". Each finding carries the line of the text file.
#pragma once

#include <string>
#include <vector>

#include "finding.h"

// `text` is the description as the setup sees it after converting it to wide text,
// before its comments are removed.
std::vector<Finding> CheckDescriptionText(const std::wstring& text);

// The known key nearest to a name (fewest edits, letter case counting half), for the
// hint behind an unknown key.
std::wstring NearestKnownKey(const std::wstring& name);
