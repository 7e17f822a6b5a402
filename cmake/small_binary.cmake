# A smaller Setup.exe at the same speed: every function and object in a section of its
# own, so that the linker drops the ones nothing reaches (--gc-sections). The code
# that stays is compiled exactly as before.
if(WIN32)
  add_compile_options(-ffunction-sections -fdata-sections)
  add_link_options(-Wl,--gc-sections)
endif()
