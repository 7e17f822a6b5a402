#include "description/blinding_seed.h"

#include <windows.h>

#include <ntsecapi.h>

bool FillBlindingSeed(unsigned char* seed, std::size_t length) {
    return RtlGenRandom(seed, static_cast<ULONG>(length)) != FALSE;
}
