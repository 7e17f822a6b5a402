# A smaller Setup.exe at the same speed:
#  - every function and object in a section of its own, so that the linker drops the
#    ones nothing reaches (--gc-sections). With DWARF unwinding the linker keeps every
#    function that has unwind information in a kept object, so this drops less than it
#    would elsewhere: what an object file brings is mostly decided by whether it is
#    linked at all;
#  - the program's own code compiled for size (-Os): none of it is a hot loop (copies
#    and hashing run in the system and in Crypto++, which keeps -O2 for its big-number
#    and SHA-256 code, tools/build-cryptopp-mingw.sh).
# Link-time optimisation was tried: mingw-w64's GCC 12 stops with an internal compiler
# error (lto-partition.cc:152) on this program, with any partitioning.
if(WIN32)
  add_compile_options(-ffunction-sections -fdata-sections)
  add_link_options(-Wl,--gc-sections)
  set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")
  set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG")
endif()
