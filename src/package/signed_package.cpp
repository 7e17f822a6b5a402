/*
 * Holds the verified Setup.sig list in memory and checks file bytes against it. LoadSignedPackage
 * reads Setup.sig and has ReadPackageSignature parse and verify it. It then builds a package that
 * is on, from that list and the hash of the Setup.sig bytes themselves. Check turns a relative
 * name into a folded key and compares the SHA-256 of the given bytes with the listed hash.
 * ReadPackageFile reads a file first, then checks the very bytes it hands back.
 */
#include "package/signed_package.h"

#include <new>
#include <utility>

#include "common/text.h"

namespace {

// "\" and "/" alike, ASCII letters in lower case: the key a name is found by.
std::string FoldName(const std::string& name) {
    // Only ASCII letters are folded; other UTF-8 bytes are compared as they stand.
    std::string folded = name;
    for (char& c : folded) {
        if (c == '\\') c = '/';
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

}  // namespace

SignedPackage::SignedPackage(const std::vector<SignedFile>& files, std::string signatureFileHash)
    : on_(true), signatureFileHash_(std::move(signatureFileHash)) {
    // Names that differ only in ASCII letter case fold to one key, and the later one in the list
    // overwrites the earlier.
    for (const SignedFile& file : files) hashes_[FoldName(file.name)] = file.sha256Hex;
}

PackageFileCheck SignedPackage::Check(const std::wstring& name,
                                      const std::vector<unsigned char>& bytes) const {
    std::string relative;
    try {
        relative = SignedNameOfEntry(name);
    } catch (const std::bad_alloc&) {
        // A failed conversion counts as not listed, so the checked read fails rather than passing
        // unchecked.
        return PackageFileCheck::NotListed;
    }
    // A listed name never starts at a root, names a drive or leaves the folder.
    const std::string folded = FoldName(relative);
    // Backslashes are already slashes here, so a name like "..\x" is checked as "../x" and fails
    // on its ".." level.
    if (!IsValidSignedName(folded)) return PackageFileCheck::NotListed;

    std::string expected;
    // Setup.sig cannot list its own hash, so a read of it is compared with the hash of the bytes
    // verified at load.
    if (folded == FoldName(WideToUtf8(kPackageSignatureFileName))) {
        expected = signatureFileHash_;
    } else {
        const auto found = hashes_.find(folded);
        if (found == hashes_.end()) return PackageFileCheck::NotListed;
        expected = found->second;
    }
    const std::string actual = Sha256Hex(bytes);
    // An empty hash, from failed hashing, never matches.
    return !actual.empty() && actual == expected ? PackageFileCheck::Matches
                                                 : PackageFileCheck::Differs;
}

FileReadResult ReadPackageFile(const SignedPackage& package, const std::wstring& path,
                               const std::wstring& name, FileSharing sharing,
                               std::vector<unsigned char>& bytes) {
    const FileReadResult read = ReadFileBytes(path, sharing, bytes);
    // A failed read, or a package that is off, returns the plain read result unchanged.
    if (read != FileReadResult::Read || !package.IsOn()) return read;
    return package.Check(name, bytes) == PackageFileCheck::Matches ? FileReadResult::Read
                                                                   : FileReadResult::ReadFailed;
}

PackageLoadResult LoadSignedPackage(const std::wstring& folder, const std::string& publicKeyHex,
                                    SignedPackage& package) {
    std::vector<unsigned char> bytes;
    std::wstring path;
    try {
        path = folder + kPackageSignatureFileName;
    } catch (const std::bad_alloc&) {
        return PackageLoadResult::Unreadable;
    }
    // The file is read whole with exclusive sharing, and these same bytes are both verified and
    // hashed.
    if (!ReadWholeFile(path, FileSharing::Exclusive, bytes)) return PackageLoadResult::Unreadable;
    std::vector<SignedFile> files;
    switch (ReadPackageSignature(bytes, publicKeyHex, files)) {
        case PackageSignatureRead::Valid:
            break;
        case PackageSignatureRead::Malformed:
            return PackageLoadResult::Malformed;
        case PackageSignatureRead::BadSignature:
        case PackageSignatureRead::BadKey:
            // A malformed key is reported to the caller as a bad signature.
            return PackageLoadResult::BadSignature;
    }
    const std::string signatureHash = Sha256Hex(bytes);
    // The package is assigned only at the end, so on every other result it keeps its previous
    // state.
    if (signatureHash.empty()) return PackageLoadResult::Unreadable;
    try {
        package = SignedPackage(files, signatureHash);
    } catch (const std::bad_alloc&) {
        return PackageLoadResult::Unreadable;
    }
    return PackageLoadResult::Loaded;
}
