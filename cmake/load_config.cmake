# The load configuration of a Windows program (src/app/load_config_win.cpp): GNU ld
# leaves the PE's load-configuration directory empty, so after linking a small tool of
# the build machine (tools/pe) points it at _load_config_used, found through the link
# map, and writes the checksum again. Deterministic: the same linked bytes give the same
# patched bytes.
if(WIN32)
  find_program(SETUP_HOST_CXX NAMES c++ g++ clang++ REQUIRED
               DOC "C++ compiler of the build machine, for the post-link tool")
  set(SETUP_PE_LOAD_CONFIG ${CMAKE_BINARY_DIR}/host/pe-load-config)
  set(pe_tool_sources ${CMAKE_SOURCE_DIR}/tools/pe/pe_load_config.cpp
                      ${CMAKE_SOURCE_DIR}/tools/pe/pe_image.cpp)
  add_custom_command(OUTPUT ${SETUP_PE_LOAD_CONFIG}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host
    COMMAND ${SETUP_HOST_CXX} -std=c++17 -O2 -Wall -Wextra -o ${SETUP_PE_LOAD_CONFIG} ${pe_tool_sources}
    DEPENDS ${pe_tool_sources} ${CMAKE_SOURCE_DIR}/tools/pe/pe_image.h
    COMMENT "Building the post-link tool pe-load-config" VERBATIM)
  add_custom_target(pe_load_config_tool DEPENDS ${SETUP_PE_LOAD_CONFIG})
endif()

# Gives `target` (a program whose sources include src/app/load_config_win.cpp) its
# load-configuration directory after each link.
function(setup_fill_load_config target)
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  # -u keeps the structure, which no code refers to, through --gc-sections.
  target_link_options(${target} PRIVATE -Wl,-u,__load_config_used -Wl,-Map=${map})
  add_dependencies(${target} pe_load_config_tool)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${SETUP_PE_LOAD_CONFIG} $<TARGET_FILE:${target}> ${map}
    COMMENT "Filling the load-configuration directory of ${target}" VERBATIM)
endfunction()
