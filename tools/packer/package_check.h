// "eifpack check --package DIR": a packed Setup.eif against the files shipped beside it.
#pragma once

#include <string>
#include <vector>

#include "finding.h"

struct FileFinding {
    std::string file;  // the file the finding is about, as the user named the folder
    Finding finding;
};

// `folder` holds Setup.eif, the setup program, the screenshot, the language files and
// the application's files; `description` is the decrypted text of its Setup.eif.
std::vector<FileFinding> CheckPackage(const std::string& folder, const std::wstring& description);

// True for a picture that the setup can show as its screenshot: a Windows bitmap with
// a sane header, a JPEG or a GIF (what OleLoadPicture turns into a bitmap).
bool IsShowablePicture(const std::string& bytes, std::string& why);
