#!/usr/bin/env bash
# The try-run (tools/try-package.sh) on the example package, which uninstalls cleanly,
# and on a copy whose description forgets to remove the remembered language, which the
# try-run must report with a failing exit code; and on the example as one bundle file.
#   try_package_test.sh PACKAGE_DIR EIFPACK PUBLIC_KEY BUNDLE
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
package=$1 eifpack=$2 public_key=$3 bundle=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/try-package-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# The same package, its description without [Registry values to uninstall].
cp -r "$package" "$work/forgetful"
sed '/^\[Registry values to uninstall\]/,/^$/d' "$root/example/description.txt" >"$work/forgetful.txt"
"$eifpack" pack --public-key "$public_key" "$work/forgetful.txt" "$work/forgetful/Setup.eif"

# Both try-runs at once: each has a Wine prefix and a display of its own.
try_run() {
  local status=0
  "$root/tools/try-package.sh" "$1" "$work/$2-report" >"$work/$2.log" 2>&1 || status=$?
  echo "$status" >"$work/$2.status"
}
try_run "$package" example &
try_run "$work/forgetful" forgetful &
wait

status=$(cat "$work/example.status")
cat "$work/example.log"
[ "$status" = 0 ] || fail "the example package: exit $status, expected 0"
grep -q '^RESULT: clean' "$work/example.log" || fail "the example package: no clean result"
grep -q 'Uninstall Example Viewer.lnk' "$work/example.log" || fail "the example package: shortcuts not listed"
grep -q -- '-> C:\\Program Files\\Example Viewer\\Setup.exe -uninstall' "$work/example.log" ||
  fail "the example package: the uninstall shortcut's target and arguments not shown"
# The command quotes the program's path, which holds a blank.
grep -qF '"UninstallString"="\"C:\\Program Files\\Example Viewer\\Setup.exe\" -uninstall"' "$work/example.log" ||
  fail "the example package: the uninstall entry not listed"
# Wine's own Programs and Features lists the entry under its key with its display name.
grep -qx '  Example Viewer|||Example Viewer' "$work/example.log" ||
  fail "the example package: not listed by Wine's uninstaller --list"
[ -s "$work/example-report/dialog.png" ] || fail "the example package: no screenshot of the dialog"

status=$(cat "$work/forgetful.status")
cat "$work/forgetful.log"
[ "$status" = 1 ] || fail "the forgetful package: exit $status, expected 1"
grep -q '^RESULT: NOT CLEAN: the uninstall left 2 item(s) behind' "$work/forgetful.log" ||
  fail "the forgetful package: the leftover value and its key not counted"
sed -n '/^== What the uninstall left behind/,$p' "$work/forgetful.log" |
  grep -q "HKEY_CURRENT_USER\\\\Software\\\\Varore's Projects  \"Example Viewer Language\"=\"English\"" ||
  fail "the forgetful package: the remembered language not named among the leftovers"

# The bundle alone: it installs and uninstalls as cleanly as the folder it was made of.
status=0
"$root/tools/try-package.sh" "$bundle" "$work/bundle-report" >"$work/bundle.log" 2>&1 || status=$?
cat "$work/bundle.log"
[ "$status" = 0 ] || fail "the bundle: exit $status, expected 0"
grep -q '^RESULT: clean' "$work/bundle.log" || fail "the bundle: no clean result"
grep -q 'C:\\Program Files\\Example Viewer\\Setup.sig' "$work/bundle.log" ||
  fail "the bundle: the package's files not installed"

if [ "$failures" = 0 ]; then echo "3 passed, 0 failed"; else echo "some cases failed ($failures)"; fi
[ "$failures" = 0 ]
