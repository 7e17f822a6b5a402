# Crypto++: Debian's libcrypto++-dev natively; for Windows the static library that
# tools/build-cryptopp-mingw.sh built from Debian's source package. The program is
# compiled with the very defines the library was built with (defines.txt), since a
# mismatch changes class layouts and crashes at run time.
add_library(cryptopp_lib INTERFACE)
if(WIN32)
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/tools/build-cryptopp-mingw.sh --print-dir
                  OUTPUT_VARIABLE CRYPTOPP_MINGW_DIR OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  # The cache folder's name follows the script's text: an edited script is a new library.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${CMAKE_SOURCE_DIR}/tools/build-cryptopp-mingw.sh)
  if(NOT EXISTS "${CRYPTOPP_MINGW_DIR}/lib/libcryptopp.a")
    message(FATAL_ERROR "Crypto++ for mingw is missing: run tools/build-cryptopp-mingw.sh")
  endif()
  file(STRINGS "${CRYPTOPP_MINGW_DIR}/defines.txt" CRYPTOPP_DEFINES)
  list(TRANSFORM CRYPTOPP_DEFINES REPLACE "^-D" "")
  target_include_directories(cryptopp_lib SYSTEM INTERFACE "${CRYPTOPP_MINGW_DIR}/include")
  target_link_libraries(cryptopp_lib INTERFACE "${CRYPTOPP_MINGW_DIR}/lib/libcryptopp.a" bcrypt)
  target_compile_definitions(cryptopp_lib INTERFACE ${CRYPTOPP_DEFINES})
else()
  find_path(CRYPTOPP_INCLUDE_DIR cryptopp/rsa.h REQUIRED)
  find_library(CRYPTOPP_LIBRARY NAMES cryptopp crypto++ REQUIRED)
  target_include_directories(cryptopp_lib SYSTEM INTERFACE ${CRYPTOPP_INCLUDE_DIR})
  target_link_libraries(cryptopp_lib INTERFACE ${CRYPTOPP_LIBRARY})
endif()
