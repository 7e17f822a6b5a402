# liblzma (xz): Debian's liblzma-dev natively, where the packer compresses the bundle's
# archive; for Windows the static decoder-only library that tools/build-xz-mingw.sh built
# from Debian's source package. LZMA_API_STATIC: no dllimport in the headers.
add_library(lzma_lib INTERFACE)
if(WIN32)
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/tools/build-xz-mingw.sh --print-dir
                  OUTPUT_VARIABLE XZ_MINGW_DIR OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  if(NOT EXISTS "${XZ_MINGW_DIR}/lib/liblzma.a")
    message(FATAL_ERROR "liblzma for mingw is missing: run tools/build-xz-mingw.sh")
  endif()
  target_include_directories(lzma_lib SYSTEM INTERFACE "${XZ_MINGW_DIR}/include")
  target_link_libraries(lzma_lib INTERFACE "${XZ_MINGW_DIR}/lib/liblzma.a")
  target_compile_definitions(lzma_lib INTERFACE LZMA_API_STATIC)
else()
  find_path(LZMA_INCLUDE_DIR lzma.h REQUIRED)
  find_library(LZMA_LIBRARY NAMES lzma REQUIRED)
  target_include_directories(lzma_lib SYSTEM INTERFACE ${LZMA_INCLUDE_DIR})
  target_link_libraries(lzma_lib INTERFACE ${LZMA_LIBRARY})
endif()
