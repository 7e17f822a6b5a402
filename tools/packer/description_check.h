// What would fail or surprise when the setup loads a description: the checks behind
// "eifpack check". Each finding is one line of text (UTF-8).
#pragma once

#include <string>
#include <vector>

// `plaintext` is the decrypted description, converted to wide text.
std::vector<std::string> CheckDescriptionText(const std::wstring& plaintext);
