#!/usr/bin/env bash
# Benchmarks of the bundle (not part of the tests), each against a baseline measured in
# the same run; BENCHMARKS.md reports them.
#   tools/bench-bundle.sh [runs, default 5] [sizes|startup|install: one part only]
# 1. archive sizes: the example and a text-heavy payload (60 MB of C headers) as the
#    bundle's archive (tar in xz), stored tar, cabinet (gcab, MSZIP), zstd -19 --long,
#    and NSIS's solid LZMA data (makensis, SetCompressor /SOLID lzma), with the program
#    parts beside: Setup.exe and NSIS's stub (an installer without files);
# 2. under Wine: the SHA-256 check and unpacking speed of the text bundle; start-up to
#    the visible dialog, bundle against folder; the unattended install of a 200 MB
#    payload, bundle against NSIS's installer of the same files, both stored and both
#    compressed.
# Needs the native and Windows builds (tools/run-tests.sh) and Debian's nsis and gcab.
set -euo pipefail
# shellcheck source=tools/lib.sh
source "$(dirname "$0")/lib.sh"
runs="${1:-5}"
part="${2:-all}"
want() { [ "$part" = all ] || [ "$part" = "$1" ]; }
package="$build/windows/example-package"
key="$root/keys/private-key.hex"
for tool in makensis gcab zstd; do
  command -v "$tool" >/dev/null || { echo "bench-bundle.sh needs $tool (apt-get install nsis gcab zstd)" >&2; exit 1; }
done
cd "$root"
nice -n 19 cmake --build "$build/native" -j"$jobs" --target eifpack bundle_bench >/dev/null
nice -n 19 cmake --build "$build/windows" -j"$jobs" --target bench_driver bundle_bench example_bundle >/dev/null

work="$build/bench-bundle"
mkdir -p "$work"
size() { stat -c %s "$1"; }

# NSIS's installer of a folder: stored or solid LZMA; silent, into /D=.
nsis_installer() { # folder output compression(lzma|off)
  local compress="SetCompressor /SOLID lzma"
  [ "$3" = off ] && compress="SetCompress off"
  {
    echo "Unicode true"
    echo "$compress"
    echo "OutFile \"$2\""
    echo "InstallDir \"\$TEMP\\nsis-bench\""
    echo "SilentInstall silent"
    echo "RequestExecutionLevel user"
    echo "Section"
    echo "SetOutPath \$INSTDIR"
    [ -n "$1" ] && echo "File /r \"$1/*\""
    echo "SectionEnd"
  } >"$work/installer.nsi"
  nice -n 19 makensis -V1 "$work/installer.nsi" >/dev/null
}

if want sizes; then
rm -rf "$work/text-package"
# The example with 60 MB of text beside it: the C headers of this machine, joined in
# name order into files of 1 MB.
text="$work/text-package"
cp -r "$package" "$text"
mkdir "$text/Headers"
# (head ends the pipe early: no pipefail for it)
(set +o pipefail; find /usr/include -type f -name '*.h' | LC_ALL=C sort | xargs cat 2>/dev/null | head -c 62914560) |
  split -b 1048576 -d -a 3 --additional-suffix=.h - "$text/Headers/part-"

nsis_installer "" "$work/nsis-empty.exe" lzma
stub=$(size "$work/nsis-empty.exe")
echo "== Archive sizes (bytes; the program parts: Setup.exe $(size "$package/Setup.exe"), NSIS stub $stub)"
printf '%-10s %12s %12s %12s %12s %12s %14s\n' payload files tar xz-bundle gcab-mszip zstd-19 nsis-solid-lzma
for name in example text; do
  folder=$package; [ "$name" = text ] && folder=$text
  files=$(du -sb "$folder" | cut -f1)
  "$eifpack" bundle "$folder" -o "$work/$name-stored.exe" --store --private-key "$key" >/dev/null
  "$eifpack" bundle "$folder" -o "$work/$name.exe" --private-key "$key" >/dev/null
  tar_size=$(( $(size "$work/$name-stored.exe") - $(size "$package/Setup.exe") - 64 ))
  xz_size=$("$eifpack" bundle --list "$work/$name.exe" | sed -n 's/.*archive \([0-9]*\) bytes.*/\1/p')
  (cd "$folder" && find . -type f | LC_ALL=C sort | sed 's|^\./||' |
     xargs -d '\n' nice -n 19 gcab -c -z "$work/$name.cab")
  (cd "$folder" && tar cf - --sort=name . | nice -n 19 zstd -q -19 --long=27 -T1 -o "$work/$name.tar.zst")
  nsis_installer "$folder" "$work/$name-nsis.exe" lzma
  printf '%-10s %12s %12s %12s %12s %12s %14s\n' "$name" "$files" "$tar_size" "$xz_size" \
    "$(size "$work/$name.cab")" "$(size "$work/$name.tar.zst")" "$(( $(size "$work/$name-nsis.exe") - stub ))"
done

echo "== Reading the text bundle at start: SHA-256 and unpacking (no writing)"
echo "native (x86-64):"
nice -n 19 "$build/native/bench/bundle_bench" "$work/text.exe" "$runs"

fi

# shellcheck source=tools/wine-session.sh
source "$root/tools/wine-session.sh"
wine_session_start "$build/wineprefix-bench-bundle"
run() { nice -n 19 "$root/tools/wine-run.sh" "$@" | tr -d '\r'; }
if want sizes; then
echo "i686 under Wine:"
run "$build/windows/bench/bundle_bench.exe" "$(windows_path "$work/text.exe")" "$runs"
echo "cabinet.dll (Wine's extrac32) unpacking the text payload's cabinet, wall clock:"
mkdir -p "$work/cab-out"
start=$(date +%s.%N)
nice -n 19 "$root/tools/wine-run.sh" extrac32 /Y /E /L "$(windows_path "$work/cab-out")" "$(windows_path "$work/text.cab")" >/dev/null 2>&1 || true
echo "  $(echo "$(date +%s.%N) - $start" | bc) s for $(du -sb "$work/cab-out" | cut -f1) bytes"
rm -rf "$work/cab-out"
fi

if want startup; then
echo "== Start-up to the visible dialog: the folder setup, then the bundle of the same package"
startup() { run "$build/windows/bench/bench_driver.exe" startup "$(windows_path "$1")" "Example Viewer Setup" "$runs"; }
startup "$package/Setup.exe"
startup "$build/windows/example-bundle.exe"
fi

want install || exit 0

echo "== Unattended install of a 200 MB payload: the bundle against NSIS's installer"
# 20 files of 10 MB: text (headers and documentation) and machine code, in turn.
payload="$work/payload-package"
rm -rf "$payload" && mkdir "$payload"
cp "$package"/{Setup.exe,ExampleViewer.exe,"Text - English.csv",screenshot.bmp} "$payload/"
pool="$work/pool"
(set +o pipefail
  find /usr/include /usr/share/doc -type f | LC_ALL=C sort | xargs cat 2>/dev/null | head -c 104857600
  find /usr/lib/x86_64-linux-gnu -maxdepth 1 -type f -name '*.so*' | LC_ALL=C sort | xargs cat 2>/dev/null | head -c 104857600
) >"$pool"
entries="Setup.exe"$'\n'"ExampleViewer.exe"$'\n'"Setup.eif"$'\n'"Text - English.csv"$'\n'"screenshot.bmp"
for i in $(seq 0 19); do
  dd if="$pool" of="$payload/payload-$i.bin" bs=1M skip=$(( (i % 2) * 100 + (i / 2) * 10 )) count=10 status=none
  entries+=$'\n'"payload-$i.bin"
done
rm "$pool"
install_dir='C:\bench-bundle-install'
INSTALL_DIR=$install_dir awk -v entries="$entries" '
  /^\[/ { skip = 0 }
  /^\[Install Folder\]/ { print; print ENVIRON["INSTALL_DIR"]; print ""; skip = 1; next }
  /^\[Application files\]/ { print; print entries; print ""; skip = 1; next }
  /^\[Data files\]/ { print; print ""; skip = 1; next }
  !skip { print }' "$root/example/description.txt" >"$work/payload-description.txt"
"$eifpack" pack --public-key "$root/keys/public-key.hex" "$work/payload-description.txt" "$payload/Setup.eif" >/dev/null
"$eifpack" bundle "$payload" -o "$work/payload-stored.exe" --store --private-key "$key" >/dev/null
"$eifpack" bundle "$payload" -o "$work/payload-xz.exe" --private-key "$key" >/dev/null
nsis_installer "$payload" "$work/payload-nsis-stored.exe" off
nsis_installer "$payload" "$work/payload-nsis-lzma.exe" lzma
echo "sizes: bundle stored $(size "$work/payload-stored.exe"), bundle xz $(size "$work/payload-xz.exe"), NSIS stored $(size "$work/payload-nsis-stored.exe"), NSIS lzma $(size "$work/payload-nsis-lzma.exe")"
drive_c="$WINEPREFIX/drive_c"
timed() { # label program arguments...
  local label=$1; shift
  local times=()
  for _ in $(seq 1 "$runs"); do
    rm -rf "$drive_c/bench-bundle-install" "$drive_c/users/root/Temp/nsis-bench"
    local start end
    start=$(date +%s%N)
    nice -n 19 "$root/tools/wine-run.sh" "$@" >/dev/null 2>&1 || { echo "$label failed" >&2; return 1; }
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000000 )))
  done
  printf '%-28s median %6s ms  (runs: %s)\n' "$label" \
    "$(printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')" "${times[*]}"
}
timed "bundle, stored" "$work/payload-stored.exe" -silent
timed "NSIS, stored" "$work/payload-nsis-stored.exe" /S
timed "bundle, xz" "$work/payload-xz.exe" -silent
timed "NSIS, solid LZMA" "$work/payload-nsis-lzma.exe" /S
rm -rf "$drive_c/bench-bundle-install" "$drive_c/users/root/Temp/nsis-bench"
