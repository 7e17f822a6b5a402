#include "description/blinding_seed.h"

#include <windows.h>

namespace {
using GenRandomFunction = BOOLEAN(WINAPI*)(PVOID, ULONG);

// RtlGenRandom is advapi32's SystemFunction036, looked up rather than imported: on
// Windows 7 it forwards to cryptbase.dll, which is no KnownDLL, and an import would have
// the loader look for that beside the program before wWinMain has restricted the search.
// Looked up once per process.
GenRandomFunction SystemGenerator() {
    static const GenRandomFunction genRandom = []() -> GenRandomFunction {
        const HMODULE advapi = GetModuleHandleW(L"advapi32.dll");
        if (!advapi) return nullptr;
        return reinterpret_cast<GenRandomFunction>(
            reinterpret_cast<void*>(GetProcAddress(advapi, "SystemFunction036")));
    }();
    return genRandom;
}
}  // namespace

void PrepareBlindingSeed() {
    SystemGenerator();
}

bool FillBlindingSeed(unsigned char* seed, std::size_t length) {
    const GenRandomFunction genRandom = SystemGenerator();
    return genRandom && genRandom(seed, static_cast<ULONG>(length)) != FALSE;
}
