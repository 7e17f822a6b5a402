#!/usr/bin/env bash
# Prepares the machine, builds both configurations, assembles the example package
# (Setup.exe next to the example's Setup.eif, language files, screenshot, program and
# sample files) and runs the setup on it under Wine:
#  - with a usable display ($DISPLAY), the setup dialog is shown there and the script
#    waits until the user closes it;
#  - without one, it runs on a private Xvfb display: a small driver shows the dialog,
#    takes screenshots and cancels it; the screenshots go to build/screenshots/ as PNG.
#   tools/main-job.sh        (SETUP_BUILD_DIR chooses the build folder, default build/;
#                            SETUP_DPI=144 shows the dialog at 150 % scaling)
set -euo pipefail
# shellcheck source=tools/lib.sh disable=SC2119
source "$(dirname "$0")/lib.sh"

"$root/tools/setup-machine.sh"

# The native build makes the packer that packs the example's Setup.eif.
configure_native
cmake --build "$build/native" -j"$jobs" --target eifpack

configure_windows
cmake --build "$build/windows" -j"$jobs" --target example_package dialog_driver

package="$build/windows/example-package"
"$eifpack" check "$package/Setup.eif"
echo "The example package is in $package"
ls -l "$package"

# shellcheck source=tools/wine-session.sh
source "$root/tools/wine-session.sh"
# The screen resolution Wine gives the programs it starts (96 DPI is 100 %).
set_dpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
}

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  echo "Showing the setup dialog on $DISPLAY; close it to end."
  wine_session_start "$build/wineprefix" keep-display
  [ -n "${SETUP_DPI:-}" ] && set_dpi "$SETUP_DPI"
  status=0
  (cd "$package" && wine Setup.exe) || status=$?
  echo "Setup.exe ended with exit code $status"
else
  echo "No usable display: running the setup on a private Xvfb display."
  # At 150 % the dialog is about 1350 pixels wide: a screen of 1920 x 1200 holds it.
  [ -n "${SETUP_DPI:-}" ] && export SETUP_XVFB_SCREEN="${SETUP_XVFB_SCREEN:-1920x1200x24}"
  wine_session_start "$build/wineprefix"
  [ -n "${SETUP_DPI:-}" ] && set_dpi "$SETUP_DPI"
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
