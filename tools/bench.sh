#!/usr/bin/env bash
# Runs the benchmarks (not part of the tests); each figure has its baseline measured in
# the same run. BENCHMARKS.md explains and reports them.
#   tools/bench.sh [runs, default 10] [peers [large] [small] | startup]
# With "peers" only the comparison with other installers runs (tools/bench-peers.sh).
# With "startup" only the start-up to the visible dialog runs, interleaved: each round
# starts the minimal dialog, the SETUP_BENCH_BEFORE build when given and this build once
# each, so that a load that comes and goes touches all of them alike; it reports their
# medians and minima and the median of the per-round ratios to the minimal dialog.
# SETUP_BENCH_BEFORE=<package folder of another build> measures that Setup.exe's start-up
# and its install with the record too, in the same session, for a before/after
# comparison (build the earlier commit in a folder of its own: `git archive <commit> |
# tar -x -C <folder>`, then its windows preset with --target example_package).
# Everything runs at the lowest priority, one program at a time.
set -euo pipefail
# shellcheck source=tools/lib.sh disable=SC2119
source "$(dirname "$0")/lib.sh"
# shellcheck source=tools/wine-session.sh
source "$root/tools/wine-session.sh"
runs="${1:-10}"
only="${2:-}"

"$root/tools/build-cryptopp-mingw.sh"
configure_native
nice -n 19 cmake --build "$build/native" -j"$jobs" --target decrypt_bench expansion_bench check_bench eifpack >/dev/null
configure_windows
nice -n 19 cmake --build "$build/windows" -j"$jobs" \
  --target decrypt_bench minimal_dialog bench_driver copy_floor peer_bench example_package \
  SetupUnrecorded SetupFaulty >/dev/null

if [ "$only" = peers ]; then
  wine_session_start "$build/wineprefix"
  "$root/tools/bench-peers.sh" "$build" "$runs" "${@:3}"
  exit 0
fi

if [ "$only" = startup ]; then
  wine_session_start "$build/wineprefix"
  # One start of PROGRAM to its dialog CAPTION, in ms.
  start_once() {
    nice -n 19 "$root/tools/wine-run.sh" "$build/windows/bench/bench_driver.exe" startup \
      "$(windows_path "$1")" "$2" 1 | tr -d '\r' | awk '/median/ { print $(NF - 6) }'
  }
  times="$build/bench-startup.txt"
  : >"$times"
  for round in $(seq 1 "$runs"); do
    line="$(start_once "$build/windows/bench/minimal_dialog.exe" "Minimal Dialog")"
    if [ -n "${SETUP_BENCH_BEFORE:-}" ]; then
      line="$line $(start_once "$SETUP_BENCH_BEFORE/Setup.exe" "Example Viewer Setup")"
    fi
    line="$line $(start_once "$build/windows/example-package/Setup.exe" "Example Viewer Setup")"
    echo "round $round: $line" >&2
    echo "$line" >>"$times"
  done
  names=("minimal dialog (baseline)")
  [ -n "${SETUP_BENCH_BEFORE:-}" ] && names+=("Setup.exe before ($SETUP_BENCH_BEFORE)")
  names+=("Setup.exe now")
  for column in $(seq 1 "${#names[@]}"); do
    awk -v c="$column" -v name="${names[$((column - 1))]}" '
      function median(a, n,   i, j, t) {
        for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
      { ms[NR] = $c; ratio[NR] = $c / $1; if (NR == 1 || $c < min) min = $c }
      END { printf "%-60s median %7.1f ms  min %7.1f ms  ratio to the baseline (median of %d rounds) %.2f\n",
                   name, median(ms, NR), min, NR, median(ratio, NR) }' "$times"
  done
  exit 0
fi

echo "== RSA-1024 private-key operation: OpenSSL (baseline)"
nice -n 19 openssl speed -seconds 3 rsa1024 2>/dev/null |
  awk '/^rsa 1024/ { printf "openssl rsa1024 sign: %.0f/s = %.4f ms per operation\n", $6, 1000 / $6 }'
echo "== Setup.eif decryption, native (x86-64)"
nice -n 19 "$build/native/bench/decrypt_bench" 64 20
echo "== Placeholder expansion: LoadText of 1 MB with 100,000 placeholders, native"
nice -n 19 "$build/native/bench/expansion_bench" 1 100000 10
echo "== Placeholder expansion: LoadText of 8 MB with 400,000 placeholders, native"
nice -n 19 "$build/native/bench/expansion_bench" 8 400000 3
echo "== eifpack check of a 1 MB description with 30,000 entries, native"
nice -n 19 "$build/native/bench/check_bench" 30000 5

wine_session_start "$build/wineprefix"
run() { nice -n 19 "$root/tools/wine-run.sh" "$@" | tr -d '\r'; }

echo "== Setup.eif decryption, i686 under Wine"
run "$build/windows/bench/decrypt_bench.exe" 64 10
echo "== Start-up to the visible dialog (CreateProcess to visible window)"
# Two variations of the package tell where the difference goes: without Setup.eif the
# program ends at its fixed message (no decryption, no dialog); without the screenshot
# the dialog shows no picture.
variants="$build/bench-packages"
rm -rf "$variants" && mkdir -p "$variants"
cp -r "$build/windows/example-package" "$variants/no-eif" && rm "$variants/no-eif/Setup.eif"
cp -r "$build/windows/example-package" "$variants/no-screenshot" && rm "$variants/no-screenshot/screenshot.bmp"
startup() { run "$build/windows/bench/bench_driver.exe" startup "$(windows_path "$1")" "$2" "$runs"; }
startup "$build/windows/bench/minimal_dialog.exe" "Minimal Dialog"
if [ -n "${SETUP_BENCH_BEFORE:-}" ]; then
  echo "(before: $SETUP_BENCH_BEFORE)"
  startup "$SETUP_BENCH_BEFORE/Setup.exe" "Example Viewer Setup"
  echo "(now:)"
fi
startup "$build/windows/example-package/Setup.exe" "Example Viewer Setup"
startup "$variants/no-screenshot/Setup.exe" "Example Viewer Setup"
startup "$variants/no-eif/Setup.exe" "Setup"
echo "== Full install of the example (Install click to the reader offer)"
run "$build/windows/bench/bench_driver.exe" install "$runs"
echo "== 200 MB payload through the install (interactive and -silent), against CopyFileW"
run "$build/windows/bench/bench_driver.exe" payload 200 3
# With SETUP_BENCH_BEFORE, that build's Setup.exe installs in the same rounds.
record_before=()
if [ -n "${SETUP_BENCH_BEFORE:-}" ]; then record_before=("$(windows_path "$SETUP_BENCH_BEFORE/Setup.exe")"); fi
for payload in 200 small; do
  echo "== The install record (-silent), payload $payload: its cost, an upgrade, a rollback"
  run "$build/windows/bench/bench_driver.exe" record "$payload" "$runs" \
    "$(windows_path "$build/windows/SetupUnrecorded.exe")" "$(windows_path "$build/windows/SetupFaulty.exe")" \
    "${record_before[@]}"
done

# Other installers against Setup.exe: NSIS and MSI, each payload in its own rounds.
"$root/tools/bench-peers.sh" "$build" "$runs"
