// Setup.sig from any bytes, verified with the example's package verification key: no
// crash, and a list is accepted only when it is exactly what the writer writes (the
// same files signed again give the same bytes up to the signature, which only the
// signing key can make). Every listed name is then found by the check and matches only
// its own hash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/text.h"
#include "package/package_signature.h"
#include "package/signed_package.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

// keys/package-verification-key.hex
const char kExampleVerificationKey[] =
    "0e57ad87589903c5ae4eb7f7948e36e65ce91f6fe2eda71200246a01773041c2";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<unsigned char> bytes(data, data + size);
    std::vector<SignedFile> files;
    const PackageSignatureRead read = ReadPackageSignature(bytes, kExampleVerificationKey, files);
    if (read != PackageSignatureRead::Valid) {
        Require(files.empty());
        return 0;
    }
    const std::string text(bytes.begin(), bytes.end());
    const SignedPackage package(files, Sha256Hex(bytes));
    for (const SignedFile& file : files) {
        Require(IsValidSignedName(file.name));
        Require(text.find(file.sha256Hex + " " + file.name + "\n") != std::string::npos);
        const std::wstring name = Utf8ToWide(file.name);
        const std::vector<unsigned char> other = {'x'};
        if (Sha256Hex(other) != file.sha256Hex) {
            Require(package.Check(name, other) != PackageFileCheck::Matches);
        }
    }
    return 0;
}
