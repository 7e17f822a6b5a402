# Reproducible Setup.exe: the same source and options give the same bytes in any build
# folder and at any time.
#  - The PE time stamp is SOURCE_DATE_EPOCH (from the environment, else the time of the
#    last commit, else 0) instead of the link time: the linker takes it from that
#    variable, which the linker launcher sets.
#  - Paths of the source, the build folder and Crypto++ are mapped to fixed names, so
#    that no __FILE__ or other path carries the build machine's folders.
#  - Static libraries are written in deterministic mode (no dates, owners or modes).
# The value is taken when CMake configures; a new commit needs a new configure run for
# its time to become the stamp.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(SETUP_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                    OUTPUT_VARIABLE SETUP_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
  endif()
endif()
if(NOT SETUP_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  set(SETUP_SOURCE_DATE_EPOCH 0)
endif()
# Kept in the cache so that a check can rebuild with the very same stamp.
set(SETUP_SOURCE_DATE_EPOCH "${SETUP_SOURCE_DATE_EPOCH}" CACHE INTERNAL
    "PE time stamp of Setup.exe (SOURCE_DATE_EPOCH when CMake last configured)")

set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${SETUP_SOURCE_DATE_EPOCH})
foreach(lang C CXX)
  set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcD <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qD <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_FINISH "<CMAKE_RANLIB> -D <TARGET>")
endforeach()
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
if(WIN32)
  # The PE linker stamps the file with SOURCE_DATE_EPOCH when it is set.
  add_link_options(-Wl,--insert-timestamp)
  if(CRYPTOPP_MINGW_DIR)
    add_compile_options(-ffile-prefix-map=${CRYPTOPP_MINGW_DIR}=cryptopp)
  endif()
endif()
