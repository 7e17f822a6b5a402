// The program's load configuration. Its one setting: the DLLs that Setup.exe imports
// are looked for in System32 alone (DependentLoadFlags, honoured from Windows 10 1607),
// so that a DLL placed next to the program in a downloads folder is never loaded
// before wWinMain runs; RestrictDllSearch in main_win.cpp covers what is loaded later.
//
// GNU ld does not point the PE's load-configuration directory at this structure; the
// build does it after linking (tools/pe/pe_load_config.cpp, cmake/load_config.cmake).
#include <cstddef>
#include <cstdint>

// IMAGE_LOAD_CONFIG_DIRECTORY32 up to SEHandlerCount (the Windows 7 layout), with the
// field that mingw-w64's header still calls Reserved1 under its current name.
struct LoadConfigDirectory32 {
    uint32_t Size;
    uint32_t TimeDateStamp;
    uint16_t MajorVersion;
    uint16_t MinorVersion;
    uint32_t GlobalFlagsClear;
    uint32_t GlobalFlagsSet;
    uint32_t CriticalSectionDefaultTimeout;
    uint32_t DeCommitFreeBlockThreshold;
    uint32_t DeCommitTotalFreeThreshold;
    uint32_t LockPrefixTable;
    uint32_t MaximumAllocationSize;
    uint32_t VirtualMemoryThreshold;
    uint32_t ProcessHeapFlags;
    uint32_t ProcessAffinityMask;
    uint16_t CSDVersion;
    uint16_t DependentLoadFlags;
    uint32_t EditList;
    uint32_t SecurityCookie;
    uint32_t SEHandlerTable;  // none: the program registers no SafeSEH table
    uint32_t SEHandlerCount;
};
static_assert(offsetof(LoadConfigDirectory32, DependentLoadFlags) == 54, "PE layout");
static_assert(sizeof(LoadConfigDirectory32) == 72, "PE layout");

namespace {
constexpr uint16_t kLoadLibrarySearchSystem32 = 0x0800;
}  // namespace

// The name the PE format gives the structure; the link keeps it (-u) and the map
// gives its address to the post-link step.
extern "C" const LoadConfigDirectory32 _load_config_used = {
    sizeof(LoadConfigDirectory32), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    kLoadLibrarySearchSystem32, 0, 0, 0, 0};
