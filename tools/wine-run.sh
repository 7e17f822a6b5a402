#!/usr/bin/env bash
# Runs a Windows program in a Wine session of tools/wine-session.sh: the one that CTest
# gave the test (CTEST_RESOURCE_GROUP_0_WINE, from the sessions in SETUP_WINE_SESSIONS),
# or else the prefix SETUP_WINEPREFIX. CMake uses it as the emulator of the Windows build.
set -eu
# shellcheck source=tools/lib.sh
source "$(dirname "$0")/lib.sh"
if [ -n "${CTEST_RESOURCE_GROUP_0_WINE:-}" ] && [ -n "${SETUP_WINE_SESSIONS:-}" ]; then
  session=${CTEST_RESOURCE_GROUP_0_WINE#id:}
  # shellcheck disable=SC1090
  source "$SETUP_WINE_SESSIONS/${session%%,*}.env"
  export SETUP_WINEPREFIX DISPLAY
fi
: "${SETUP_WINEPREFIX:?run through tools/run-tests.sh or set SETUP_WINEPREFIX}"
wine_environment "$SETUP_WINEPREFIX"
exec wine "$@"
