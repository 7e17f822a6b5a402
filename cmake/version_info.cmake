# The vendor's name on Setup.exe: the version information (VERSIONINFO) and the
# program's icon (resource 128) come from these options; the defaults are the
# example's. A vendor builds with, for example:
#   cmake --preset windows -DSETUP_PRODUCT_NAME="Acme Viewer Setup" -DSETUP_COMPANY_NAME="Acme"
#         -DSETUP_VERSION=2.1.0.7 -DSETUP_COPYRIGHT="(c) 2026 Acme" -DSETUP_ICON_FILE=$PWD/acme.ico
set(SETUP_PRODUCT_NAME "Varore's Setup" CACHE STRING "Product name and file description of Setup.exe")
set(SETUP_COMPANY_NAME "Varore's Projects" CACHE STRING "Company name in the version information of Setup.exe")
set(SETUP_VERSION "1.0.0.0" CACHE STRING "Version of Setup.exe: one to four numbers of 0 to 65535, dot-separated")
set(SETUP_COPYRIGHT "Varore's Projects" CACHE STRING "Copyright notice in the version information of Setup.exe")
set(SETUP_ICON_FILE "${CMAKE_SOURCE_DIR}/src/ui/setup.ico" CACHE FILEPATH "Icon of Setup.exe (.ico)")

set(SETUP_VERSION_INFO_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/version_info.rc.in)

# Text as a resource-script string literal: quotes doubled, backslashes escaped.
function(setup_rc_string out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\"\"" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# setup_add_version_resource(TARGET PRODUCT_NAME .. COMPANY_NAME .. VERSION .. COPYRIGHT .. ICON ..)
# Generates the target's version and icon resources from the values and adds them to
# the target.
function(setup_add_version_resource target)
  cmake_parse_arguments(ARG "" "PRODUCT_NAME;COMPANY_NAME;VERSION;COPYRIGHT;ICON" "" ${ARGN})
  if(NOT ARG_VERSION MATCHES "^[0-9]+(\\.[0-9]+)?(\\.[0-9]+)?(\\.[0-9]+)?$")
    message(FATAL_ERROR "${target}: version \"${ARG_VERSION}\" is not one to four dot-separated numbers")
  endif()
  string(REPLACE "." ";" parts "${ARG_VERSION}")
  list(LENGTH parts count)
  while(count LESS 4)
    list(APPEND parts 0)
    math(EXPR count "${count} + 1")
  endwhile()
  foreach(part IN LISTS parts)
    if(part GREATER 65535)
      message(FATAL_ERROR "${target}: version part ${part} of \"${ARG_VERSION}\" is above 65535")
    endif()
  endforeach()
  list(JOIN parts "," SETUP_RC_VERSION_NUMBERS)
  list(JOIN parts "." version_text)
  if(NOT EXISTS "${ARG_ICON}")
    message(FATAL_ERROR "${target}: icon file ${ARG_ICON} does not exist")
  endif()
  setup_rc_string(SETUP_RC_PRODUCT_NAME "${ARG_PRODUCT_NAME}")
  setup_rc_string(SETUP_RC_COMPANY_NAME "${ARG_COMPANY_NAME}")
  setup_rc_string(SETUP_RC_COPYRIGHT "${ARG_COPYRIGHT}")
  setup_rc_string(SETUP_RC_VERSION_TEXT "${version_text}")
  setup_rc_string(SETUP_RC_ICON "${ARG_ICON}")
  set(output ${CMAKE_CURRENT_BINARY_DIR}/generated/${target}_version_info.rc)
  configure_file(${SETUP_VERSION_INFO_TEMPLATE} ${output} @ONLY)
  target_sources(${target} PRIVATE ${output})
  set_property(SOURCE ${output} APPEND PROPERTY OBJECT_DEPENDS "${ARG_ICON}")
endfunction()
