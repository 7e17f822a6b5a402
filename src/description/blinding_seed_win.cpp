#include "description/blinding_seed.h"

#include <windows.h>

namespace {
using GenRandomFunction = BOOLEAN(WINAPI*)(PVOID, ULONG);
}  // namespace

// RtlGenRandom is advapi32's SystemFunction036, looked up now rather than imported: on
// Windows 7 it forwards to cryptbase.dll, which is no KnownDLL, and an import would have
// the loader look for that beside the program before wWinMain has restricted the search.
bool FillBlindingSeed(unsigned char* seed, std::size_t length) {
    const HMODULE advapi = GetModuleHandleW(L"advapi32.dll");
    if (!advapi) return false;
    const auto genRandom = reinterpret_cast<GenRandomFunction>(
        reinterpret_cast<void*>(GetProcAddress(advapi, "SystemFunction036")));
    return genRandom && genRandom(seed, static_cast<ULONG>(length)) != FALSE;
}
