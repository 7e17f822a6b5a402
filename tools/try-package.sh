#!/usr/bin/env bash
# Try-run of a setup package: installs it in a fresh Wine prefix on a private Xvfb as a
# person would, runs the uninstall command that the install registered, and reports
# what the install added and what the uninstall left behind besides the data files.
#   tools/try-package.sh [--upgrade-from OLD_PACKAGE] PACKAGE_DIR|BUNDLE.exe [OUTPUT_DIR]
# A bundle (eifpack bundle) is tried alone in an empty folder, as a download is run.
# --upgrade-from installs the old package (a folder or a bundle) first and the new one over
# it, and reports what the upgrade added, removed and changed; the upgraded state must be
# exactly what a fresh install of the new package gives (made in a prefix of its own for
# the comparison), apart from the data files.
# OUTPUT_DIR (default build/try-run/<package name>) receives report.txt and dialog.png.
# Exit 0 only when the uninstall leaves nothing but the data files (and an upgrade leaves
# exactly the new version); 1 otherwise (also when an install or the uninstall does not
# finish); 2 for a wrong command line.
#
# Each step runs in a Wine session of its own that ends before the next one begins, so
# the registry is saved and a step after the uninstall is a restart (which carries out
# the removals that the uninstall scheduled for it).
set -euo pipefail
# shellcheck source=tools/lib.sh
source "$(dirname "$0")/lib.sh"
usage() {
  echo "usage: tools/try-package.sh [--upgrade-from OLD_PACKAGE_DIR|OLD_BUNDLE.exe] PACKAGE_DIR|BUNDLE.exe [OUTPUT_DIR]" >&2
  exit 2
}
old=""
if [ "${1:-}" = --upgrade-from ]; then
  [ $# -ge 2 ] || usage
  old=$2
  shift 2
  [ -d "$old" ] || [ -f "$old" ] || usage
fi
if [ $# -lt 1 ] || [ $# -gt 2 ] || { [ ! -d "$1" ] && [ ! -f "$1" ]; }; then usage; fi
tried=$(realpath "$1")
out="${2:-$build/try-run/$(basename "$tried" .exe)${old:+-upgrade}}"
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
  for used in "$work"/prefix*; do WINEPREFIX="$used" wineserver -k >/dev/null 2>&1 || true; done
  xvfb_stop "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
# stage PACKAGE LABEL: the folder to install from, in $staged. A bundle is copied alone
# into a folder of its own. The package's own names tell the data files apart (a bundle's
# are read from its archive): each package's folder of names is added to $names.
names=()
stage() {
  local package
  package=$(realpath "$1")
  if [ -d "$package" ]; then
    staged=$package
    names+=("$package")
    return
  fi
  [ -x "$eifpack" ] || (configure_native && cmake --build "$build/native" --target eifpack >/dev/null)
  "$eifpack" bundle --extract "$package" "$work/$2-files" >/dev/null
  names+=("$work/$2-files")
  mkdir "$work/$2"
  cp "$package" "$work/$2/Setup.exe"
  staged="$work/$2"
}
stage "$tried" new
package=$staged
if [ -n "$old" ]; then
  old=$(realpath "$old")
  stage "$old" old
  old_package=$staged
fi

prefix=$("$root/tools/wine-prefix.sh" "$work/prefix")
wine_environment "$prefix"
xvfb_start


# The uninstall entries as Wine's own Programs and Features lists them (uninstaller
# --list, a client of the entry that the setup does not control), "key|||display name".
# The registry (reg export of HKLM and HKEY_USERS) as one line per key ("K<TAB>key")
# and per value ("V<TAB>key<TAB>value"), and the files of drive C: (without the Windows
# folder) as one line per path, "D<TAB>path" for folders, "F<TAB>path" for files, and
# "path<TAB>checksum" per file in NAME.sums. The current user's hive is written as
# HKEY_CURRENT_USER.
tab=$(printf '\t')
# shellcheck disable=SC1003
snapshot() {
  local name=$1
  wine_step cmd /c "reg export HKLM $(windows_path "$work/$name-hklm.reg") /y >nul & reg export HKU $(windows_path "$work/$name-hku.reg") /y >nul & uninstaller --list >$(windows_path "$work/$name-list.txt")"
  tr -d '\r' <"$work/$name-list.txt" | LC_ALL=C sort >"$work/$name.listed"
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
  (cd "$WINEPREFIX/drive_c" && find . -path ./windows -prune -o -type f -printf '%P\0' | xargs -0 -r md5sum) |
    sed -E 's/^([0-9a-f]+)  (.*)$/C:\/\2\t\1/' | tr / '\\' | LC_ALL=C sort -t"$tab" -k1,1 >"$work/$name.sums"
}
# What Wine itself writes when a program with windows starts (its display device and its
# input devices), not the program under test.
wine_own='^.\tHKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\(Enum\\DISPLAY|Control\\Class\\\{4D36E968-E325-11CE-BFC1-08002BE10318\}|Control\\Video|Control\\DeviceClasses\\[^\t]*#hid#[^\t]*)(\\|\t|$)'

# Lines of `after` that are not in `before`, and of `before` that are not in `after`.
added() { LC_ALL=C comm -13 "$work/$1" "$work/$2"; }
removed() { LC_ALL=C comm -23 "$work/$1" "$work/$2"; }
# changed_files BEFORE AFTER: the files of both snapshots whose bytes differ, "F<TAB>path".
changed_files() {
  LC_ALL=C join -t"$tab" "$work/$1.sums" "$work/$2.sums" | awk -F'\t' '$2 != $3 { print "F\t" $1 }'
}
# registry_changes added|removed|changed BEFORE AFTER: keys and values that the step
# from BEFORE to AFTER added or removed, or the values whose data it changed (a value is
# its key and name), "V<TAB>key<TAB>name=old data -> new data".
registry_changes() {
  awk -F'\t' -v mode="$1" '
    function id() { if ($1 == "K") return $0; match($3, /^("([^"\\]|\\.)*"|@)=/); return $2 "\t" substr($3, 1, RLENGTH - 1) }
    function data() { return substr($3, RLENGTH + 1) }
    FNR == NR { line = id(); old[line] = $0; old_data[line] = data(); next }
    { line = id(); seen[line] = 1
      if (mode == "added" && !(line in old)) print
      if (mode == "changed" && (line in old) && old[line] != $0) print "V\t" $2 "\t" substr($3, 1, RLENGTH) old_data[line] " -> " data() }
    END { if (mode == "removed") for (line in old) if (!(line in seen)) print old[line] }' \
    "$work/$2.registry" "$work/$3.registry" | LC_ALL=C sort
}
# "  (none)" for an empty list.
or_none() { awk '{ print } END { if (NR == 0) print "  (none)" }'; }
# A registry line as a person reads it.
show_registry() { awk -F'\t' '$1 == "K" { print "  " $2 } $1 == "V" { print "  " $2 "  " $3 }' | or_none; }
# Lines of either kind (files and folders, registry keys and values).
show_items() {
  local lines
  lines=$(cat)
  { printf '%s\n' "$lines" | awk -F'\t' '$1 == "D" || $1 == "F"' | LC_ALL=C sort -t"$tab" -k2,2
    printf '%s\n' "$lines" | awk -F'\t' '$1 == "K" || $1 == "V"'; } |
    awk -F'\t' '$1 == "D" || $1 == "F" { print "  " $2 ($1 == "D" ? "\\" : "") } $1 == "K" { print "  " $2 } $1 == "V" { print "  " $2 "  " $3 }' | or_none
}
show_files() { LC_ALL=C sort -t"$tab" -k2,2 | awk -F'\t' '{ print "  " $2 ($1 == "D" ? "\\" : "") }' | or_none; }
# The shortcuts among the file lines, with their targets and arguments.
show_shortcuts() {
  awk -F'\t' '$1 == "F" && tolower($2) ~ /\.lnk$/ { print $2 }' |
    while IFS= read -r link; do
      target=$(wine_step "$driver" shortcut "$link" | tr -d '\r' || true)
      arguments=${target#*	}
      printf '  %s\n    -> %s %s\n' "$link" "${target%%	*}" "${arguments:-(no arguments)}"
    done | or_none
}
# What a step added: files and folders, shortcuts, registry keys and values.
show_added() {
  echo "files and folders:"
  added "$1.files" "$2.files" | show_files
  echo "shortcuts:"
  added "$1.files" "$2.files" | show_shortcuts
  echo "registry keys and values:"
  registry_changes added "$1" "$2" | show_registry
}

# Data files stay by design: files under the user's Documents folder whose names are
# files of the package (of either package of an upgrade), and the folders that hold them.
# data_files: the data files among the file lines; without_data: the others.
data_files() {
  awk -F'\t' -v packages="$(printf '%s\n' "${names[@]}")" '
    BEGIN { count = split(packages, package, "\n") }
    $2 ~ /^C:\\users\\[^\\]+\\Documents\\/ {
      n = split($2, parts, "\\"); name = parts[n]
      if ($1 == "D") { print; next }
      for (i = 1; i <= count; i++)
        if (package[i] != "" && (getline line < (package[i] "/" name)) >= 0) { close(package[i] "/" name); print; next } }'
}
without_data() {
  local lines
  lines=$(LC_ALL=C sort)
  LC_ALL=C comm -23 <(printf '%s\n' "$lines") <(printf '%s\n' "$lines" | data_files | LC_ALL=C sort) | sed '/^$/d'
}

# install_step PACKAGE_FOLDER SCREENSHOT: installs through the dialog as a person would;
# the dialog's picture goes to OUTPUT_DIR/SCREENSHOT.png.
install_step() {
  local status=0
  rm -f "$work/dialog.bmp"
  wine_step "$driver" install "$(windows_path "$1")" "$(windows_path "$work/dialog.bmp")" || status=$?
  if [ -f "$work/dialog.bmp" ]; then
    convert "$work/dialog.bmp" "$out/$2.png" && echo "  screenshot of the dialog: $out/$2.png"
  fi
  return "$status"
}
# A fresh prefix as the try-run starts from: Windows has the key of the uninstall entries
# from the start; a fresh Wine prefix does not.
prepare_prefix() {
  wine_step reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' /f >/dev/null
}

report="$out/report.txt"
exec > >(tee "$report") 2>&1
if [ -n "$old" ]; then
  echo "Try-run of an upgrade from $old to $tried"
else
  echo "Try-run of $tried"
fi
echo "(a fresh Wine prefix; Wine reports Windows 6.1)"

prepare_prefix
snapshot before
status=0
if [ -n "$old" ]; then
  echo "== Install of the old version"
  install_step "$old_package" old-dialog || status=$?
  if [ "$status" != 0 ]; then
    echo "RESULT: the install of the old version did not finish"
    exit 1
  fi
  snapshot old
  echo "== What the install of the old version added"
  show_added before old
  echo "== Upgrade: install of the new version over it"
else
  echo "== Install"
fi
install_step "$package" dialog || status=$?
if [ "$status" != 0 ]; then
  echo "RESULT: the install did not finish"
  exit 1
fi
snapshot installed

upgrade_left=0
if [ -n "$old" ]; then
  echo "== What the upgrade added"
  show_added old installed
  echo "== What the upgrade removed"
  echo "files and folders:"
  removed old.files installed.files | show_files
  echo "shortcuts:"
  removed old.files installed.files | awk -F'\t' '$1 == "F" && tolower($2) ~ /\.lnk$/ { print "  " $2 }' | or_none
  echo "registry keys and values:"
  registry_changes removed old installed | show_registry
  echo "== What the upgrade changed"
  echo "files:"
  changed_files old installed | show_files
  echo "registry values:"
  registry_changes changed old installed | show_registry

  # The reference: the new package installed in a prefix of its own.
  echo "== A fresh install of the new version (a Wine prefix of its own), for comparison"
  wine_environment "$("$root/tools/wine-prefix.sh" "$work/prefix-fresh")"
  prepare_prefix
  snapshot fresh-before
  fresh=0
  install_step "$package" fresh-dialog || fresh=$?
  [ "$fresh" = 0 ] && snapshot fresh
  wine_environment "$prefix"
  if [ "$fresh" != 0 ]; then
    echo "RESULT: the fresh install of the new version did not finish"
    exit 1
  fi
  # What each install added to its fresh prefix, apart from the data files.
  for state in before:installed fresh-before:fresh; do
    { added "${state%%:*}.files" "${state#*:}.files" | without_data
      added "${state%%:*}.registry" "${state#*:}.registry"; } | LC_ALL=C sort >"$work/${state#*:}.added"
  done
  echo "== The upgraded installation against the fresh install (apart from the data files)"
  echo "left over from the old version:"
  added fresh.added installed.added | show_items
  echo "missing (a fresh install has them):"
  removed fresh.added installed.added | show_items
  upgrade_left=$(added fresh.added installed.added | wc -l)
  upgrade_missing=$(removed fresh.added installed.added | wc -l)
  if [ "$upgrade_left" = 0 ] && [ "$upgrade_missing" = 0 ]; then
    echo "UPGRADE: clean: the upgrade left exactly what a fresh install of the new version gives"
  else
    echo "UPGRADE: NOT CLEAN: $upgrade_left item(s) of the old version left, $upgrade_missing of the new version missing"
  fi
else
  echo "== What the install added"
  show_added before installed
fi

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
wine_step "$driver" uninstall "$command" || status=$?
# A new session is a restart: removals scheduled for it are carried out now.
wine_step cmd /c exit || true
snapshot removed

left_files=$(added before.files removed.files)
data=$(printf '%s\n' "$left_files" | data_files)
left_files=$(printf '%s\n' "$left_files" | without_data)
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
if [ "$upgrade_left" != 0 ] || [ "${upgrade_missing:-0}" != 0 ]; then
  echo "RESULT: NOT CLEAN: the upgrade did not leave exactly the new version ($upgrade_left item(s) of the old version left, $upgrade_missing missing); the uninstall left $leftovers item(s) behind besides the data files"
  exit 1
fi
if [ "$leftovers" != 0 ]; then
  echo "RESULT: NOT CLEAN: the uninstall left $leftovers item(s) behind besides the data files"
  exit 1
fi
if [ -n "$old" ]; then
  echo "RESULT: clean: the upgrade left exactly the new version, and the uninstall nothing but the data files"
else
  echo "RESULT: clean: the uninstall left nothing behind but the data files"
fi
