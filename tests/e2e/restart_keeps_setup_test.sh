#!/usr/bin/env bash
# A refused unattended uninstall keeps the installed Setup.exe across a restart. The
# example package is installed unattended in a Wine prefix of its own; its uninstall is
# refused at the second phase, once because the copy in the temporary folder finds no
# language file, once because the application answers the copy's running check. After
# each, the session ends and a new one begins: that is a restart, which carries out the
# renames scheduled for it (PendingFileRenameOperations). The installed Setup.exe must
# still be there, and the uninstall that follows must remove the application.
#   restart_keeps_setup_test.sh PACKAGE_DIR DENY_LATER_QUERY_EXE
set -euo pipefail
# shellcheck source=tools/lib.sh
source "$(dirname "$0")/../../tools/lib.sh"
package=$(realpath "$1") application=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/restart-test.XXXXXX")
xvfb_pid=""
cleanup() {
  WINEPREFIX="$work/prefix" wineserver -k >/dev/null 2>&1 || true
  xvfb_stop "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

prefix=$("$root/tools/wine-prefix.sh" "$work/prefix")
wine_environment "$prefix"
xvfb_start

run() { local status=0; wine_step "$@" || status=$?; echo "$status"; }

setup='C:\Program Files\Example Viewer\Setup.exe'
installed="$WINEPREFIX/drive_c/Program Files/Example Viewer"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Example Viewer'
# restart_keeps CASE: after a restart, the installation and its setup program are there.
restart_keeps() {
  wine_step cmd /c exit || true
  [ -f "$installed/Setup.exe" ] || fail "$1: the installed Setup.exe is gone after the restart"
  [ -f "$installed/ExampleViewer.exe" ] || fail "$1: the application is gone after the restart"
  wine_step reg query "$uninstall_key" /v UninstallString >/dev/null ||
    fail "$1: the uninstall entry is gone after the restart"
}

[ "$(run "$(windows_path "$package/Setup.exe")" -silent)" = 0 ] || fail "the install did not complete"
temp=$(winepath -u "$(wine cmd /c echo %TEMP% </dev/null | tr -d '\r')")
wineserver -w

# The copy finds folders where its language files would go: it ends at start with 11.
mkdir -p "$temp/Text - English.csv" "$temp/Text - German.csv"
code=$(run "$setup" -uninstall -silent)
[ "$code" = 11 ] || fail "no language file for the copy: exit $code, expected 11"
rmdir "$temp/Text - English.csv" "$temp/Text - German.csv"
restart_keeps "no language file for the copy"

# The application, started between the phases, answers the copy's check (its first query,
# the first phase's, it lets pass): the uninstall ends with 320.
# Its message name as separate words: the helper reads its raw command line.
wine "$application" 1 Example Viewer V1.0 </dev/null &
running=$!
for _ in $(seq 1 150); do
  xwininfo -root -tree | grep -q '"Example Viewer V1.0"' && break
  sleep 0.2
done
code=0
wine "$setup" -uninstall -silent </dev/null || code=$?
kill "$running" 2>/dev/null || true
wait "$running" 2>/dev/null || true
wineserver -w
[ "$code" = 64 ] || fail "the application running at the second phase: exit $code, expected 320 (64)"
restart_keeps "the application running at the second phase"

# The uninstall after the restarts removes the application.
code=$(run "$setup" -uninstall -silent)
[ "$code" = 0 ] || fail "the uninstall after the restarts: exit $code, expected 0"
wine_step cmd /c exit || true
[ ! -e "$installed" ] || fail "the uninstall after the restarts left the installation folder"
if wine_step reg query "$uninstall_key" >/dev/null 2>&1; then
  fail "the uninstall after the restarts left the uninstall entry"
fi

if [ "$failures" = 0 ]; then echo "2 passed, 0 failed"; else echo "some cases failed ($failures)"; fi
[ "$failures" = 0 ]
