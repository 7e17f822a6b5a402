/*
 * Helpers between the packer's UTF-8 paths and the shared whole-file reader, plus the "/" join
 * that places a description entry's signed name inside a package folder.
 */
#include "packer_files.h"

#include <vector>

#include "common/file_bytes.h"
#include "common/text.h"
#include "package/package_signature.h"

bool ReadBytes(const std::string& path, std::string& bytes) {
    std::vector<unsigned char> read;
    // The path is widened for ReadWholeFile, and the bytes are then copied into a std::string for
    // hashing.
    if (!ReadWholeFile(Utf8ToWide(path), FileSharing::ShareAll, read)) return false;
    bytes.assign(read.begin(), read.end());
    return true;
}

std::string PathInFolder(const std::string& folder, const std::string& name) {
    // Separators are not collapsed: folder "pkg/" and name "a" give "pkg//a".
    return folder + "/" + name;
}

std::string EntryPath(const std::string& folder, const std::wstring& entry) {
    return PathInFolder(folder, SignedNameOfEntry(entry));
}
