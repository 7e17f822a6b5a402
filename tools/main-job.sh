#!/usr/bin/env bash
# Prepares the machine, builds both configurations and assembles the example package:
# Setup.exe next to the example's Setup.eif, language files, screenshot, program and
# sample files, ready to be run under Wine.
#   tools/main-job.sh        (SETUP_BUILD_DIR chooses the build folder, default build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${SETUP_BUILD_DIR:-$root/build}"
jobs=$(nproc)

"$root/tools/setup-machine.sh"

# The native build makes the packer that packs the example's Setup.eif.
cmake -S "$root" -B "$build/native" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/native" -j"$jobs" --target eifpack

cmake -S "$root" -B "$build/windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DSETUP_PACKER="$build/native/tools/packer/eifpack" >/dev/null
cmake --build "$build/windows" -j"$jobs" --target example_package

package="$build/windows/example-package"
"$build/native/tools/packer/eifpack" check "$package/Setup.eif"
echo "The example package is in $package"
ls -l "$package"
