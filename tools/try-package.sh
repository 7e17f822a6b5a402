#!/usr/bin/env bash
# Try-run of a setup package: installs it in a fresh Wine prefix on a private Xvfb as a
# person would, runs the uninstall command that the install registered, and reports
# what the install added and what the uninstall left behind besides the data files.
#   tools/try-package.sh PACKAGE_DIR|BUNDLE.exe [OUTPUT_DIR]
# A bundle (eifpack bundle) is tried alone in an empty folder, as a download is run.
# OUTPUT_DIR (default build/try-run/<package name>) receives report.txt and dialog.png.
# Exit 0 only when the uninstall leaves nothing but the data files; 1 otherwise (also
# when the install or the uninstall does not finish); 2 for a wrong command line.
#
# Each step runs in a Wine session of its own that ends before the next one begins, so
# the registry is saved and a step after the uninstall is a restart (which carries out
# the removals that the uninstall scheduled for it).
set -euo pipefail
# shellcheck source=tools/lib.sh
source "$(dirname "$0")/lib.sh"
if [ $# -lt 1 ] || [ $# -gt 2 ] || { [ ! -d "$1" ] && [ ! -f "$1" ]; }; then
  echo "usage: tools/try-package.sh PACKAGE_DIR|BUNDLE.exe [OUTPUT_DIR]" >&2
  exit 2
fi
bundle=""
if [ -f "$1" ]; then bundle=$(realpath "$1"); package=$bundle; else package=$(cd "$1" && pwd); fi
tried=$package
out="${2:-$build/try-run/$(basename "$package" .exe)}"
mkdir -p "$out"
out=$(cd "$out" && pwd)
driver="${SETUP_TRY_DRIVER:-$build/windows/tools/try-run/try_driver.exe}"
if [ ! -f "$driver" ]; then
  configure_windows
  cmake --build "$build/windows" -j"$jobs" --target try_driver >/dev/null
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/try-package.XXXXXX")
xvfb_pid=""
cleanup() {
  WINEPREFIX="$work/prefix" wineserver -k >/dev/null 2>&1 || true
  xvfb_stop "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
# The package's own names tell the data files apart: a bundle's are read from its archive.
names="$package"
if [ -n "$bundle" ]; then
  [ -x "$eifpack" ] || (configure_native && cmake --build "$build/native" --target eifpack >/dev/null)
  "$eifpack" bundle --extract "$bundle" "$work/bundle-files" >/dev/null
  names="$work/bundle-files"
  mkdir "$work/bundle"
  cp "$bundle" "$work/bundle/Setup.exe"
  package="$work/bundle"
fi

prefix=$("$root/tools/wine-prefix.sh" "$work/prefix")
wine_environment "$prefix"
xvfb_start

# One step: a program in a session of its own, waited for until the session has ended.
session() {
  local status=0
  wine "$@" </dev/null || status=$?
  wineserver -w
  return "$status"
}

# The uninstall entries as Wine's own Programs and Features lists them (uninstaller
# --list, a client of the entry that the setup does not control), "key|||display name".
# The registry (reg export of HKLM and HKEY_USERS) as one line per key ("K<TAB>key")
# and per value ("V<TAB>key<TAB>value"), and the files of drive C: (without the Windows
# folder) as one line per path, "D<TAB>path" for folders, "F<TAB>path" for files.
# The current user's hive is written as HKEY_CURRENT_USER.
snapshot() {
  local name=$1
  session cmd /c "reg export HKLM $(windows_path "$work/$name-hklm.reg") /y >nul & reg export HKU $(windows_path "$work/$name-hku.reg") /y >nul & uninstaller --list >$(windows_path "$work/$name-list.txt")"
  tr -d '\r' <"$work/$name-list.txt" | LC_ALL=C sort >"$work/$name.listed"
  local user_sid
  for part in hklm hku; do
    iconv -f UTF-16LE -t UTF-8 "$work/$name-$part.reg" | tr -d '\r' | sed '1s/^\xEF\xBB\xBF//'
  done | awk '
    /^\[.*\]$/ { key = substr($0, 2, length($0) - 2); print "K\t" key; next }
    /^$/ || /^Windows Registry Editor/ { next }
    { line = $0
      while (line ~ /\\$/ && (getline next_line) > 0) { sub(/\\$/, "", line); sub(/^ +/, "", next_line); line = line next_line }
      print "V\t" key "\t" line }' |
    sed -E 's/^(.)\tHKEY_USERS\\S-1-5-21-[0-9-]+/\1\tHKEY_CURRENT_USER/' |
    grep -v -P "$wine_own" | LC_ALL=C sort -u >"$work/$name.registry"
  (cd "$WINEPREFIX/drive_c" &&
    find . -path ./windows -prune -o -mindepth 1 \( -type d -printf 'D\tC:/%P\n' -o -printf 'F\tC:/%P\n' \)) |
    tr / '\\' | LC_ALL=C sort >"$work/$name.files"
}
# What Wine itself writes when a program with windows starts (its display device), not
# the program under test.
wine_own='^.\tHKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\(Enum\\DISPLAY|Control\\Class\\\{4D36E968-E325-11CE-BFC1-08002BE10318\}|Control\\Video)(\\|\t|$)'

# Lines of `after` that are not in `before`.
added() { LC_ALL=C comm -13 "$work/$1" "$work/$2"; }
# A registry line as a person reads it.
# "  (none)" for an empty list.
or_none() { awk '{ print } END { if (NR == 0) print "  (none)" }'; }
show_registry() { awk -F'\t' '$1 == "K" { print "  " $2 } $1 == "V" { print "  " $2 "  " $3 }' | or_none; }
show_files() { LC_ALL=C sort -t"$(printf '\t')" -k2,2 | awk -F'\t' '{ print "  " $2 ($1 == "D" ? "\\" : "") }' | or_none; }

report="$out/report.txt"
exec > >(tee "$report") 2>&1
echo "Try-run of $tried"
echo "(a fresh Wine prefix; Wine reports Windows 6.1)"

# Windows has the key of the uninstall entries from the start; a fresh prefix does not.
session reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' /f >/dev/null
snapshot before
echo "== Install"
status=0
session "$driver" install "$(windows_path "$package")" "$(windows_path "$work/dialog.bmp")" || status=$?
if [ -f "$work/dialog.bmp" ]; then
  convert "$work/dialog.bmp" "$out/dialog.png" && echo "  screenshot of the dialog: $out/dialog.png"
fi
if [ "$status" != 0 ]; then
  echo "RESULT: the install did not finish"
  exit 1
fi
snapshot installed

echo "== What the install added"
echo "files and folders:"
added before.files installed.files | show_files
echo "shortcuts:"
added before.files installed.files | awk -F'\t' '$1 == "F" && tolower($2) ~ /\.lnk$/ { print $2 }' |
  while IFS= read -r link; do
    target=$(session "$driver" shortcut "$link" | tr -d '\r' || true)
    arguments=${target#*	}
    printf '  %s\n    -> %s %s\n' "$link" "${target%%	*}" "${arguments:-(no arguments)}"
  done | or_none
echo "registry keys and values:"
added before.registry installed.registry | show_registry

echo "Wine's Programs and Features (uninstaller --list) lists:"
added before.listed installed.listed | sed 's/^/  /' | or_none
if [ -z "$(added before.listed installed.listed)" ]; then
  echo "RESULT: Wine's Programs and Features does not list the installed application"
  exit 1
fi

command=$(added before.registry installed.registry |
  awk -F'\t' '$1 == "V" && $3 ~ /^"UninstallString"="/ { v = $3; sub(/^"UninstallString"="/, "", v); sub(/"$/, "", v); print v; exit }' |
  sed 's/\\\\/\\/g; s/\\"/"/g')
if [ -z "$command" ]; then
  echo "RESULT: the install registered no uninstall command (no value UninstallString)"
  exit 1
fi
echo "== Uninstall: $command"
status=0
session "$driver" uninstall "$command" || status=$?
# A new session is a restart: removals scheduled for it are carried out now.
session cmd /c exit || true
snapshot removed

# Data files stay by design: files under the user's Documents folder whose names are
# files of the package, and the folders that hold them.
left_files=$(added before.files removed.files)
data=$(printf '%s\n' "$left_files" | awk -F'\t' -v pkg="$names" '
  $2 ~ /^C:\\users\\[^\\]+\\Documents\\/ {
    n = split($2, parts, "\\"); name = parts[n]
    if ($1 == "D") { print; next }
    if ((getline line < (pkg "/" name)) >= 0) { close(pkg "/" name); print } }')
left_files=$(LC_ALL=C comm -23 <(printf '%s\n' "$left_files" | LC_ALL=C sort) <(printf '%s\n' "$data" | LC_ALL=C sort) | sed '/^$/d')
left_registry=$(added before.registry removed.registry)
# The setup program's own key keeps the remembered language of every package; the
# uninstall removes the value, and the empty key stays.
own_key='^K\tHKEY_CURRENT_USER\\Software\\Varore'"'"'s Projects$'
own=$(printf '%s\n' "$left_registry" | grep -P "$own_key" || true)
if [ -n "$own" ] && ! printf '%s\n' "$left_registry" | grep -q -P "^V\tHKEY_CURRENT_USER\\\\Software\\\\Varore's Projects\t"; then
  left_registry=$(printf '%s\n' "$left_registry" | grep -v -P "$own_key" || true)
else
  own=""
fi

echo "== What the uninstall left behind"
echo "data files (kept by design):"
printf '%s\n' "$data" | sed '/^$/d' | show_files
[ -n "$own" ] && echo "  (and the setup program's own key HKEY_CURRENT_USER\\Software\\Varore's Projects, empty)"
echo "files and folders:"
printf '%s\n' "$left_files" | sed '/^$/d' | show_files
echo "registry keys and values:"
printf '%s\n' "$left_registry" | sed '/^$/d' | show_registry
listed=$(added before.listed removed.listed)
if [ -n "$listed" ]; then
  echo "still listed by Wine's Programs and Features:"
  printf '%s\n' "$listed" | sed 's/^/  /'
fi
leftovers=$(printf '%s\n%s\n' "$left_files" "$left_registry" | sed '/^$/d' | wc -l)
if [ "$status" != 0 ]; then
  echo "RESULT: the uninstall did not finish"
  exit 1
fi
if [ "$leftovers" != 0 ]; then
  echo "RESULT: NOT CLEAN: the uninstall left $leftovers item(s) behind besides the data files"
  exit 1
fi
echo "RESULT: clean: the uninstall left nothing behind but the data files"
