// The packer's files: one whole-file reader (the setup's own, common/file_bytes.h, with
// the UTF-8 paths of the command line), and where an entry of the description lies in a
// package folder on this machine. Portable.
#pragma once

#include <string>

// The whole file into `bytes`; false when it cannot be opened or read.
bool ReadBytes(const std::string& path, std::string& bytes);

// folder + "/" + name.
std::string PathInFolder(const std::string& folder, const std::string& name);

// The file that an entry of the description names, relative to the package folder:
// the name Setup.sig lists it under (package/package_signature.h), inside `folder`.
std::string EntryPath(const std::string& folder, const std::wstring& entry);
