// Setup.sig: the signed list of a package's files. A strict text format (bytes, LF
// line ends, nothing else):
//
//   Varore Setup package signature 1
//   <64 lower-case hex digits: SHA-256> <name>      one line per file, names unique
//   signature <128 lower-case hex digits>            Ed25519 over every byte before it
//
// Names are relative to the package folder, in UTF-8, with "/" between folder levels;
// no empty level, none beginning with a space or ending with a space or a dot (so no
// "." or ".."), no drive or leading "/", no backslash or control character. Portable (Crypto++);
// every Crypto++ exception is caught in here.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/package_files.h"

inline constexpr char kPackageSignatureHeader[] = "Varore Setup package signature 1";

struct SignedFile {
    std::string name;       // as in the file: relative, "/" between levels
    std::string sha256Hex;  // 64 lower-case hex digits
};

// SHA-256 of the bytes as 64 lower-case hex digits; empty text when hashing failed.
std::string Sha256Hex(const unsigned char* data, std::size_t size);
inline std::string Sha256Hex(const std::vector<unsigned char>& bytes) {
    return Sha256Hex(bytes.data(), bytes.size());
}

// True when the name may stand in a signature line (see above).
bool IsValidSignedName(const std::string& name);

// The name under which Setup.sig lists a file that the description or the program names
// relative to the package folder: UTF-8, "/" for each backslash, a leading ".\" or "./"
// dropped. Letter case is kept; whether the result is a valid name is not checked.
std::string SignedNameOfEntry(const std::wstring& entry);

// A new Ed25519 pair as 64 lower-case hex digits each (the private key is the 32-byte
// seed). False when the system's random source failed.
bool MakePackageSigningKeys(std::string& privateKeyHex, std::string& publicKeyHex);

// The public half (64 lower-case hex digits) of a private key; false for a malformed one.
bool PublicHalfOfSigningKey(const std::string& privateKeyHex, std::string& publicKeyHex);

// The whole Setup.sig text for the files (sorted by name here), signed with the private
// key. False for an invalid or repeated name, a malformed hash or key.
bool WritePackageSignature(std::vector<SignedFile> files, const std::string& privateKeyHex,
                           std::string& text);

enum class PackageSignatureRead {
    Valid,
    Malformed,     // not exactly the format above
    BadSignature,  // well formed, but not signed by the key's private half
    BadKey,        // the public key is not 64 hex digits
};

// Parses and verifies the bytes of a Setup.sig with the public key; `files` is filled
// only when the result is Valid.
PackageSignatureRead ReadPackageSignature(const std::vector<unsigned char>& bytes,
                                          const std::string& publicKeyHex,
                                          std::vector<SignedFile>& files);
