// The public half of the vendor's package signing key, as 64 lower-case hex digits, or
// empty text when the program checks no Setup.sig. Defined by the executable that links
// the start-up (a generated source of its own: see cmake/package_key.cmake), so that one
// build can link the same libraries into programs with and without the check.
#pragma once

extern const char kPackageVerificationKeyHex[];
