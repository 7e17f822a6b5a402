#!/usr/bin/env bash
# Builds both configurations and runs every test: the native unit tests, then the
# Windows tests under Wine with a private Xvfb display and a fresh Wine prefix.
#   tools/run-tests.sh [--native-only] [ctest arguments for the Windows build ...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${SETUP_BUILD_DIR:-$root/build}"
jobs=$(nproc)
native_only=0
if [ "${1:-}" = "--native-only" ]; then native_only=1; shift; fi

cmake -S "$root" -B "$build/native" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/native" -j"$jobs"
(cd "$build/native" && ctest --output-on-failure -j"$jobs")
[ "$native_only" = 1 ] && exit 0

cmake -S "$root" -B "$build/windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DSETUP_PACKER="$build/native/tools/packer/eifpack" >/dev/null
cmake --build "$build/windows" -j"$jobs"

# shellcheck source=tools/wine-session.sh
source "$root/tools/wine-session.sh"
wine_session_start "$build/wineprefix"
(cd "$build/windows" && ctest --output-on-failure -j1 "$@")
