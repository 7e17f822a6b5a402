# Setup.exe stays within its size budget, and links none of the Crypto++ object that
# holds every template instance of its FIPS DLL (tools/build-cryptopp-mingw.sh): one use
# of a template whose body only that object has brings it back, about 0.4 MB.
#   cmake -DPROGRAM=<Setup.exe> -DMAP=<its link map> -DLIMIT=<bytes> -P check_size.cmake
file(SIZE "${PROGRAM}" size)
message(STATUS "${PROGRAM}: ${size} bytes (budget ${LIMIT})")
if(size GREATER LIMIT)
  message(FATAL_ERROR "Setup.exe is ${size} bytes, over its budget of ${LIMIT}")
endif()
file(STRINGS "${MAP}" dll_lines REGEX "libcryptopp\\.a\\(dll\\.o\\)")
if(dll_lines)
  list(GET dll_lines 0 first)
  message(FATAL_ERROR "Setup.exe links Crypto++'s dll.o, every template instance of the "
                      "library; its link map: ${first}")
endif()
