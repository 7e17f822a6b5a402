#!/usr/bin/env bash
# Runs a Windows program under the project's Wine prefix (SETUP_WINEPREFIX, made by
# tools/wine-prefix.sh). CMake uses it as the emulator of the Windows build.
set -eu
: "${SETUP_WINEPREFIX:?run through tools/run-tests.sh or set SETUP_WINEPREFIX}"
export WINEPREFIX="$SETUP_WINEPREFIX"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
exec wine "$@"
