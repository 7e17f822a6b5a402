#!/usr/bin/env bash
# Makes the project's Wine prefix: a template made once per machine (about 15 s),
# copied fresh for each test run. Prints the path of the fresh prefix.
#   tools/wine-prefix.sh DEST   -> DEST is a fresh copy of the template
set -euo pipefail
# shellcheck source=tools/lib.sh
source "$(dirname "$0")/lib.sh"
dest="${1:?usage: wine-prefix.sh DEST}"
case "$dest" in /*) ;; *) dest="$PWD/$dest" ;; esac
cache="${SETUP_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/varore-setup}"
wine_version=$(wine --version 2>/dev/null || echo unknown)
# Bump the suffix when the way the template is made changes.
template="$cache/wineprefix-template-${wine_version//[^A-Za-z0-9.]/_}-v2"

mkdir -p "$cache"
# Sessions that start together make the template once: the first makes it, the others
# wait for it.
exec 9>"$template.lock"
flock 9
if [ ! -f "$template/.complete" ]; then
  rm -rf "$template"
  echo "making the Wine prefix template in $template" >&2
  (wine_environment "$template" && WINEARCH=win32 wineboot --init >/dev/null 2>&1 && wineserver -w) 9>&-
  # Wine links the user's Desktop, Documents and the like to the host's home folder;
  # the tests' installs would write shortcuts and data files there. Real folders
  # inside the prefix keep every run to itself.
  for link in "$template"/drive_c/users/*/*; do
    if [ -L "$link" ]; then rm "$link" && mkdir "$link"; fi
  done
  touch "$template/.complete"
fi
flock -u 9

rm -rf "$dest"
mkdir -p "$(dirname "$dest")"
cp -a "$template" "$dest"
rm -f "$dest/.complete"
echo "$dest"
