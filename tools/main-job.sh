#!/usr/bin/env bash
# Prepares the machine, builds both configurations, assembles the example package
# (Setup.exe next to the example's Setup.eif, language files, screenshot, program and
# sample files) and runs the setup on it under Wine:
#  - with a usable display ($DISPLAY), the setup dialog is shown there and the script
#    waits until the user closes it;
#  - without one, it runs on a private Xvfb display: a small driver shows the dialog,
#    takes screenshots and cancels it; the screenshots go to build/screenshots/ as PNG.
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
cmake --build "$build/windows" -j"$jobs" --target example_package dialog_driver

package="$build/windows/example-package"
"$build/native/tools/packer/eifpack" check "$package/Setup.eif"
echo "The example package is in $package"
ls -l "$package"

# shellcheck source=tools/wine-session.sh
source "$root/tools/wine-session.sh"
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  echo "Showing the setup dialog on $DISPLAY; close it to end."
  wine_session_start "$build/wineprefix" keep-display
  status=0
  (cd "$package" && wine Setup.exe) || status=$?
  echo "Setup.exe ended with exit code $status"
else
  echo "No usable display: running the setup on a private Xvfb display."
  wine_session_start "$build/wineprefix"
  shots="$build/screenshots"
  rm -rf "$shots"
  mkdir -p "$shots"
  wine "$build/windows/tests/e2e/dialog_driver.exe" "$(windows_path "$package")" "$(windows_path "$shots")"
  for bmp in "$shots"/*.bmp; do
    convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
  done
  echo "Screenshots:"
  ls -l "$shots"
fi
