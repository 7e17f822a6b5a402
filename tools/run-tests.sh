#!/usr/bin/env bash
# Builds both configurations and runs every test: the native unit tests, then the
# Windows tests under Wine with a private Xvfb display and a fresh Wine prefix (one at a
# time; among them the checks of the shipped binary: reproducible, signed and installed).
#   tools/run-tests.sh [--native-only] [ctest arguments for the Windows build ...]
# SETUP_BUILD_DIR chooses the build folder (default build/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${SETUP_BUILD_DIR:-$root/build}")
jobs=$(nproc)
native_only=0
if [ "${1:-}" = "--native-only" ]; then native_only=1; shift; fi

# The presets (CMakePresets.json) hold the configurations; -B puts them under $build.
cd "$root"
cmake --preset native -B "$build/native" >/dev/null
cmake --build "$build/native" -j"$jobs"
ctest --preset native --test-dir "$build/native" -j"$jobs"
[ "$native_only" = 1 ] && exit 0

"$root/tools/build-cryptopp-mingw.sh"
cmake --preset windows -B "$build/windows" -DSETUP_PACKER="$build/native/tools/packer/eifpack" >/dev/null
cmake --build "$build/windows" -j"$jobs"

# shellcheck source=tools/wine-session.sh
source "$root/tools/wine-session.sh"
wine_session_start "$build/wineprefix"
ctest --preset windows --test-dir "$build/windows" "$@"
