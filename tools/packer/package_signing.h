// "eifpack sign-package": the files of a package folder that Setup.sig lists, read and
// hashed as the setup will read them. Native only (POSIX folder listing).
#pragma once

#include <string>
#include <vector>

#include "package/package_signature.h"

// Setup.eif, every "Text - *.csv" of the folder, the screenshot and every application
// and data file the description lists ("-" entries are never copied; a folder entry
// gives its top-level files, as the install copies them), each once, with its SHA-256.
// Setup.sig itself is left out: it cannot hold its own hash. Every problem (a listed
// file missing, a name outside the folder) is one line in `errors`; the list is usable
// only when there is none.
std::vector<SignedFile> ListPackageFiles(const std::string& folder, const std::wstring& description,
                                         std::vector<std::string>& errors);

// A package signing key file: 64 hex digits (white space around them is ignored).
bool ReadSigningKeyFile(const std::string& path, std::string& keyHex, std::string& error);
