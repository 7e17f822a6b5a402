#!/usr/bin/env bash
# Makes the project's Wine prefix: a template made once per machine (about 15 s),
# copied fresh for each test run. Prints the path of the fresh prefix.
#   tools/wine-prefix.sh DEST   -> DEST is a fresh copy of the template
set -euo pipefail
dest="${1:?usage: wine-prefix.sh DEST}"
case "$dest" in /*) ;; *) dest="$PWD/$dest" ;; esac
cache="${SETUP_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/varore-setup}"
wine_version=$(wine --version 2>/dev/null || echo unknown)
template="$cache/wineprefix-template-${wine_version//[^A-Za-z0-9.]/_}"

if [ ! -f "$template/.complete" ]; then
  rm -rf "$template"
  mkdir -p "$cache"
  echo "making the Wine prefix template in $template" >&2
  WINEPREFIX="$template" WINEARCH=win32 WINEDEBUG=-all \
    WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d" wineboot --init >/dev/null 2>&1
  WINEPREFIX="$template" wineserver -w
  touch "$template/.complete"
fi

rm -rf "$dest"
mkdir -p "$(dirname "$dest")"
cp -a "$template" "$dest"
rm -f "$dest/.complete"
echo "$dest"
