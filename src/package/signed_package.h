// The verified list of a package's files, as the program holds it after reading
// Setup.sig at start, and the checked reading of the files it names. Portable.
//
// A package that is off (the default, and every build without a verification key)
// checks nothing: each read is the plain whole-file read it replaces.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "common/file_bytes.h"
#include "package/package_signature.h"

enum class PackageFileCheck {
    Matches,    // listed, and the bytes have the listed hash
    NotListed,  // the name is not in Setup.sig
    Differs,    // listed with another hash
};

class SignedPackage {
public:
    // Off: nothing is checked.
    SignedPackage() = default;
    // On, with the verified list and the hash of the Setup.sig bytes it came from (a
    // listed Setup.sig is checked against those: it cannot hold its own hash).
    SignedPackage(const std::vector<SignedFile>& files, std::string signatureFileHash);

    bool IsOn() const { return on_; }

    // `name` as the description or the program names the file, relative to the package
    // folder ("\" or "/" between levels; letters compared without case, as Windows
    // names are). An absolute or leaving name is never listed.
    PackageFileCheck Check(const std::wstring& name, const std::vector<unsigned char>& bytes) const;

private:
    bool on_ = false;
    std::map<std::string, std::string> hashes_;  // folded name -> SHA-256 hex
    std::string signatureFileHash_;
};

// Reads the whole file at `path` (`name` relative to the package folder) into `bytes`.
// With the package on, bytes that do not match give ReadFailed (the file opened, but
// cannot be used), and the bytes are not to be used: they are the ones checked, so a
// file changed after the check is never the one used.
FileReadResult ReadPackageFile(const SignedPackage& package, const std::wstring& path,
                               const std::wstring& name, FileSharing sharing,
                               std::vector<unsigned char>& bytes);

enum class PackageLoadResult {
    Loaded,
    Unreadable,    // Setup.sig missing or not readable
    Malformed,     // not the format
    BadSignature,  // signed by another key, or the key is not one
};

// Reads folder + "Setup.sig" (folder ends with its separator) and verifies it with the
// public key; `package` is on only when the result is Loaded.
PackageLoadResult LoadSignedPackage(const std::wstring& folder, const std::string& publicKeyHex,
                                    SignedPackage& package);
