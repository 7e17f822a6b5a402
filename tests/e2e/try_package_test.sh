#!/usr/bin/env bash
# The try-run (tools/try-package.sh) on the example package, which uninstalls cleanly,
# and on a copy whose description forgets to remove the remembered language, which the
# try-run must report with a failing exit code; on the example as one bundle file; and on
# upgrades to the example from an older version of it, in its folder and in another
# folder (both clean), and from an older version of another application (the old one
# stays: not clean).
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

# The older version: another version (so another program group), a file and a folder
# that the example no longer has.
cp -r "$package" "$work/older"
echo "only in the old version" >"$work/older/Old.txt"
mkdir "$work/older/Extras"
echo "an old folder's file" >"$work/older/Extras/Extra.txt"
awk '{ print }
  /^\[Application version short\]/ { getline; print "0.9" }
  /^\[Application version long\]/ { getline; print "0.9.1" }
  /^\[Application files\]/ { print "Old.txt"; print "Extras\\" }' \
  "$root/example/description.txt" >"$work/older.txt"
"$eifpack" pack --public-key "$public_key" "$work/older.txt" "$work/older/Setup.eif"
# The older version in another folder: the example finds it through its uninstall key and
# removes it there.
cp -r "$work/older" "$work/moved"
awk '{ print } /^\[Install Folder\]/ { getline; print "$Program Files Folder$\\Example Viewer 0.9" }' \
  "$work/older.txt" >"$work/moved.txt"
"$eifpack" pack --public-key "$public_key" "$work/moved.txt" "$work/moved/Setup.eif"
# The same older version in that folder, but of another application (its own title and
# uninstall key): the example is no upgrade of it, so it stays, which the try-run must
# report as left over.
cp -r "$work/moved" "$work/classic"
awk '/^\[Application title\]/ { print; getline; print "Example Viewer Classic"; next }
  { sub(/Uninstall\\Example Viewer$/, "Uninstall\\Example Viewer Classic"); print }' \
  "$work/moved.txt" >"$work/classic.txt"
"$eifpack" pack --public-key "$public_key" "$work/classic.txt" "$work/classic/Setup.eif"

# Try-runs at once: each has a Wine prefix and a display of its own.
# try_run NAME ARGUMENTS...: the try-run's output in NAME.log, its exit code in NAME.status.
try_run() {
  local status=0
  "$root/tools/try-package.sh" "${@:2}" "$work/$1-report" >"$work/$1.log" 2>&1 || status=$?
  echo "$status" >"$work/$1.status"
}
try_run example "$package" &
try_run forgetful "$work/forgetful" &
try_run moved --upgrade-from "$work/moved" "$package" &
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

# The bundle alone, and the upgrade from the older version: at once too.
try_run bundle "$bundle" &
try_run upgrade --upgrade-from "$work/older" "$package" &
try_run classic --upgrade-from "$work/classic" "$package" &
wait

# The bundle installs and uninstalls as cleanly as the folder it was made of.
status=$(cat "$work/bundle.status")
cat "$work/bundle.log"
[ "$status" = 0 ] || fail "the bundle: exit $status, expected 0"
grep -q '^RESULT: clean' "$work/bundle.log" || fail "the bundle: no clean result"
grep -q 'C:\\Program Files\\Example Viewer\\Setup.sig' "$work/bundle.log" ||
  fail "the bundle: the package's files not installed"

# The upgrade takes away the old version's file, folder and program group, and leaves
# what a fresh install of the example leaves; its uninstall is as clean.
status=$(cat "$work/upgrade.status")
cat "$work/upgrade.log"
[ "$status" = 0 ] || fail "the upgrade: exit $status, expected 0"
grep -q '^UPGRADE: clean' "$work/upgrade.log" || fail "the upgrade: not reported clean"
grep -q '^RESULT: clean' "$work/upgrade.log" || fail "the upgrade: no clean result"
section() { sed -n "/^== $1/,/^==/p" "$work/${2:-upgrade}.log"; }
for item in 'C:\\Program Files\\Example Viewer\\Old.txt$' 'C:\\Program Files\\Example Viewer\\Extras\\$' \
  'Programs\\Example Viewer V0.9.1\\$'; do
  section "What the install of the old version added" | grep -q "$item" ||
    fail "the upgrade: the old version did not install $item"
  section "What the upgrade removed" | grep -q "$item" || fail "the upgrade: $item not reported removed"
done
section "What the upgrade added" | grep -q 'Programs\\Example Viewer V1.0.3\\$' ||
  fail "the upgrade: the new program group not reported added"
section "What the upgrade changed" | grep -qF '"DisplayVersion"="0.9.1" -> "1.0.3"' ||
  fail "the upgrade: the changed version in the uninstall entry not reported"

# The upgrade from another folder removes the old version there, folder and all.
status=$(cat "$work/moved.status")
cat "$work/moved.log"
[ "$status" = 0 ] || fail "the upgrade from another folder: exit $status, expected 0"
grep -q '^UPGRADE: clean' "$work/moved.log" || fail "the upgrade from another folder: not reported clean"
grep -q '^RESULT: clean' "$work/moved.log" || fail "the upgrade from another folder: no clean result"
for item in 'C:\\Program Files\\Example Viewer 0.9\\$' 'C:\\Program Files\\Example Viewer 0.9\\Old.txt$' \
  'C:\\Program Files\\Example Viewer 0.9\\Setup.exe$' 'Programs\\Example Viewer V0.9.1\\$'; do
  section "What the upgrade removed" moved | grep -q "$item" ||
    fail "the upgrade from another folder: $item not reported removed"
done

# An older version of another application is no upgrade: it stays, and the try-run says so.
status=$(cat "$work/classic.status")
cat "$work/classic.log"
[ "$status" = 1 ] || fail "another application's old version: exit $status, expected 1"
grep -q '^UPGRADE: NOT CLEAN: 28 item(s) of the old version left, 0 of the new version missing' "$work/classic.log" ||
  fail "another application's old version: its files, group and entry not counted as left"
for item in 'C:\\Program Files\\Example Viewer 0.9\\Old.txt$' 'Programs\\Example Viewer Classic V0.9.1\\$' \
  'Uninstall\\Example Viewer Classic$'; do
  sed -n '/^left over from the old version:/,/^missing/p' "$work/classic.log" | grep -q "$item" ||
    fail "another application's old version: $item not named as left over"
done
grep -q '^RESULT: NOT CLEAN: the upgrade did not leave exactly the new version' "$work/classic.log" ||
  fail "another application's old version: the result does not name the upgrade"

if [ "$failures" = 0 ]; then echo "6 passed, 0 failed"; else echo "some cases failed ($failures)"; fi
[ "$failures" = 0 ]
