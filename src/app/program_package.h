// The package of the running program: with a package verification key compiled in,
// Setup.sig next to the program, verified. Windows only (reads the program's folder).
#pragma once

#include "package/signed_package.h"

// True when the program carries no key (the package stays off and no code path reads
// Setup.sig) or Setup.sig verified; false when it is missing, broken or signed by
// another key, and then nothing of the package may be used.
bool LoadProgramPackage(SignedPackage& package);
