# The package verification key that Setup.exe carries: the public half of the vendor's
# package signing key ("eifpack package-keygen"), a file of 64 hex digits. Empty (the
# default): Setup.exe checks no Setup.sig and reads its files as it always did.
set(SETUP_PACKAGE_VERIFICATION_KEY "" CACHE FILEPATH
    "Public package verification key file; Setup.exe then refuses packages without a valid Setup.sig")

# Writes a source defining kPackageVerificationKeyHex from the key file (or empty text
# for an empty file name) to `output`.
function(setup_package_key_source key_file output)
  set(key_hex "")
  if(key_file)
    file(READ "${key_file}" key_hex)
    string(STRIP "${key_hex}" key_hex)
    string(TOLOWER "${key_hex}" key_hex)
    if(NOT key_hex MATCHES "^[0-9a-f]+$")
      message(FATAL_ERROR "${key_file} does not hold a hexadecimal key")
    endif()
    string(LENGTH "${key_hex}" key_length)
    if(NOT key_length EQUAL 64)
      message(FATAL_ERROR "${key_file} does not hold a 32-byte Ed25519 public key")
    endif()
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${key_file}")
  endif()
  file(CONFIGURE OUTPUT "${output}" CONTENT
       "// Generated from the configured package verification key; do not edit.\n#include \"package/verification_key.h\"\n\nconst char kPackageVerificationKeyHex[] = \"${key_hex}\";\n")
endfunction()
