/*
 * Outside Windows, seeds come from Crypto++'s system generator and need no preparation.
 */
#include "description/blinding_seed.h"

#include <cryptopp/osrng.h>

void PrepareBlindingSeed() {}

bool FillBlindingSeed(unsigned char* seed, std::size_t length) {
    try {
        // false asks for the non-blocking source; its exception becomes false.
        CryptoPP::OS_GenerateRandomBlock(false, seed, length);
    } catch (const CryptoPP::Exception&) {
        return false;
    }
    return true;
}
