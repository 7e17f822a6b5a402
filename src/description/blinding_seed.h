// The seed of the random pool that blinds the decryption of Setup.eif, taken from the
// system's generator: RtlGenRandom of advapi32 on Windows, which the program has loaded
// from its start (Crypto++'s own seeding opens a CryptoAPI provider, three more DLLs
// whose loading under Wine took as long as decrypting a small description); Crypto++'s
// generator of the system elsewhere.
#pragma once

#include <cstddef>

// Looks the system's generator up now. A thread that decrypts while another loads a
// library calls this before that load begins: the lookup takes the loader's lock, which
// a loading thread holds to its end, and every fill after it asks the loader nothing.
void PrepareBlindingSeed();

// Fills `seed` with `length` random bytes; false when the system gives none.
bool FillBlindingSeed(unsigned char* seed, std::size_t length);
