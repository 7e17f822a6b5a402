// Copies of the example package for the program built with the example's package
// verification key (SetupVerifying.exe): the program put in as Setup.exe, and Setup.sig
// signed again with its hash, changed as a test needs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "harness/e2e_test.h"
#include "package/package_signature.h"

namespace e2e {

inline std::vector<unsigned char> ByteVector(const std::string& text) {
    return std::vector<unsigned char>(text.begin(), text.end());
}

// A key file of keys/, without its line end.
inline std::string KeyHex(const wchar_t* name) {
    std::string text;
    EXPECT_TRUE(ReadBytes(Join(SETUP_KEYS_FOLDER, name), text)) << Narrow(name);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// How a case changes the copy's signed list before it is signed again.
using ListChange = std::function<void(std::vector<SignedFile>&)>;

// The copy, with the verifying program as its Setup.exe, and Setup.sig listing it: the
// example's list with the program's hash, changed by `change`, signed with `signingKey`.
inline bool MakeVerifyingPackage(const PackageCopy& copy, const ListChange& change,
                                 const std::string& signingKey) {
    std::string program, signature;
    if (!ReadBytes(SETUP_VERIFYING_PROGRAM, program) ||
        !ReadBytes(copy.Path(L"Setup.sig"), signature) || !copy.WriteFile(L"Setup.exe", program)) {
        return false;
    }
    std::vector<SignedFile> files;
    if (ReadPackageSignature(ByteVector(signature), KeyHex(L"package-verification-key.hex"),
                             files) != PackageSignatureRead::Valid) {
        return false;
    }
    for (SignedFile& file : files) {
        if (file.name == "Setup.exe") file.sha256Hex = Sha256Hex(ByteVector(program));
    }
    if (change) change(files);
    std::string text;
    return WritePackageSignature(files, signingKey, text) && copy.WriteFile(L"Setup.sig", text);
}

// One byte of the copy's file, its lowest bit flipped.
inline bool FlipByte(const PackageCopy& copy, const std::wstring& name, size_t at) {
    std::string bytes;
    if (!ReadBytes(copy.Path(name), bytes) || bytes.size() <= at) return false;
    bytes[at] = static_cast<char>(bytes[at] ^ 1);
    return copy.WriteFile(name, bytes);
}

}  // namespace e2e
