#!/usr/bin/env bash
# Builds both configurations and runs every test: the native unit tests, then the
# Windows tests under Wine (among them the checks of the shipped binary: reproducible,
# signed and installed). The Windows tests run two at a time, each in a Wine session of
# its own (a fresh Wine prefix, a private Xvfb display, a wineserver) that CTest hands
# out and that serves one test at a time; the reproducibility check (a build) runs
# beside them.
#   tools/run-tests.sh [--native-only] [ctest arguments for the Windows build ...]
# SETUP_BUILD_DIR chooses the build folder (default build/).
set -euo pipefail
# shellcheck source=tools/lib.sh disable=SC2119
source "$(dirname "$0")/lib.sh"
native_only=0
if [ "${1:-}" = "--native-only" ]; then native_only=1; shift; fi

# The presets (CMakePresets.json) hold the configurations; -B puts them under $build.
configure_native
cmake --build "$build/native" -j"$jobs"
ctest --preset native --test-dir "$build/native" -j"$jobs"
[ "$native_only" = 1 ] && exit 0

"$root/tools/build-cryptopp-mingw.sh"
configure_windows
# The Wine sessions start while the Windows build runs.
# shellcheck source=tools/wine-session.sh
source "$root/tools/wine-session.sh"
sessions=2
wine_sessions_open "$sessions" "$build/wineprefix"
cmake --build "$build/windows" -j"$jobs"
wine_sessions_ready
cd "$root"
# CTest finds the sessions in the build folder (CMakeLists.txt).
cp "$SETUP_WINE_SESSIONS.json" "$build/windows/wine-sessions.json"
# One more job than sessions: the reproducibility check, a build, runs beside them.
ctest --preset windows --test-dir "$build/windows" -j"$((sessions + 1))" "$@"
