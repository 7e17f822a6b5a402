#!/usr/bin/env bash
# Checks that Setup.exe is reproducible: built from the same source and options in
# another folder (another path, of another length), at another time and in another
# time zone, it is the same byte for byte.
#   tools/check-reproducible.sh               builds it in two fresh folders and compares
#   tools/check-reproducible.sh --against DIR builds it once in a fresh folder, with the
#                                             options of the Windows build folder DIR,
#                                             and compares with DIR/Setup.exe
# Only the Setup target is built (no tests), at the lowest priority.
set -euo pipefail
# shellcheck source=tools/lib.sh
source "$(dirname "$0")/lib.sh"
against=""
if [ "${1:-}" = "--against" ]; then against="${2:?usage: check-reproducible.sh [--against DIR]}"; fi

# The options that reach Setup.exe, as DIR's cache holds them, and its time stamp:
# DIR was configured at some commit, and the rebuild must stamp the same time.
options=(-DSETUP_BUILD_TESTS=OFF -DSETUP_PACKER=)
if [ -n "$against" ]; then
  [ -f "$against/Setup.exe" ] || { echo "no Setup.exe in $against" >&2; exit 1; }
  SOURCE_DATE_EPOCH=$(sed -n 's/^SETUP_SOURCE_DATE_EPOCH:INTERNAL=//p' "$against/CMakeCache.txt")
  [ -n "$SOURCE_DATE_EPOCH" ] || { echo "$against was not configured with a time stamp" >&2; exit 1; }
  export SOURCE_DATE_EPOCH
  while IFS= read -r line; do
    options+=("-D$line")
  done < <(grep -E '^(CMAKE_BUILD_TYPE|SETUP_(PRODUCT_NAME|COMPANY_NAME|VERSION|COPYRIGHT|ICON_FILE|PRIVATE_KEY_FILE)):' \
             "$against/CMakeCache.txt")
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/setup-reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT
build_setup() {
  (cd "$root" && cmake --preset windows -B "$1" "${options[@]}" >/dev/null)
  nice -n 19 cmake --build "$1" -j"$jobs" --target Setup >/dev/null
}

if [ -n "$against" ]; then
  first="$against/Setup.exe"
else
  build_setup "$work/a"
  first="$work/a/Setup.exe"
fi
TZ=Pacific/Kiritimati build_setup "$work/another build folder/at a deeper level"
second="$work/another build folder/at a deeper level/Setup.exe"

if cmp -s "$first" "$second"; then
  echo "Setup.exe is reproducible: $(sha256sum <"$first" | cut -c1-64) ($(stat -c %s "$first") bytes)"
else
  echo "Setup.exe differs between $first and a build in another folder:" >&2
  cmp -l "$first" "$second" | head -n 20 >&2 || true
  exit 1
fi
