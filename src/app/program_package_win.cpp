/*
 * Skips Setup.sig when the key text is empty; otherwise only a fully loaded package counts as
 * success.
 */
#include "app/program_package.h"

#include "common/program_path.h"
#include "package/verification_key.h"

bool LoadProgramPackage(SignedPackage& package) {
    if (kPackageVerificationKeyHex[0] == '\0') return true;
    return LoadSignedPackage(GetProgramFolder(), kPackageVerificationKeyHex, package) ==
           PackageLoadResult::Loaded;
}
