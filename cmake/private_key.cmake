# The private key that Setup.exe carries, as the upper-case hexadecimal text of its
# PKCS#8 PrivateKeyInfo DER. A vendor builds with a key of its own by pointing
# SETUP_PRIVATE_KEY_FILE at the file that "eifpack keygen" wrote.
file(READ "${SETUP_PRIVATE_KEY_FILE}" SETUP_PRIVATE_KEY_HEX)
string(STRIP "${SETUP_PRIVATE_KEY_HEX}" SETUP_PRIVATE_KEY_HEX)
string(TOUPPER "${SETUP_PRIVATE_KEY_HEX}" SETUP_PRIVATE_KEY_HEX)
if(NOT SETUP_PRIVATE_KEY_HEX MATCHES "^[0-9A-F]+$")
  message(FATAL_ERROR "${SETUP_PRIVATE_KEY_FILE} does not hold a hexadecimal key")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/private_key.h.in ${CMAKE_BINARY_DIR}/generated/private_key.h @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${SETUP_PRIVATE_KEY_FILE}")
