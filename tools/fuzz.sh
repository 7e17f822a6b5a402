#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz) with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each of them in turn for the given time.
#   tools/fuzz.sh [seconds per target, default 60] [target ...]
# Prints per target the executions, the speed and whether it found anything; a find is
# kept as $build/fuzz/artifacts/<target>-crash-... and the script then exits with 1.
# The campaign lives outside the work tree, in $SETUP_FUZZ_STATE (default
# ~/.cache/varore-setup/fuzz), so that runs on one machine add up across clones: new
# inputs grow its corpus/<target>, seeded from tests/fuzz/corpus/<target>, and its
# totals.txt adds up the executions of every run.
set -uo pipefail
# shellcheck source=tools/lib.sh
source "$(dirname "$0")/lib.sh"
build="$build/fuzz"
state="${SETUP_FUZZ_STATE:-${XDG_CACHE_HOME:-$HOME/.cache}/varore-setup/fuzz}"
seconds="${1:-60}"
shift || true
all_targets=(command_line_fuzz language_file_fuzz description_text_fuzz description_file_fuzz
             description_blocks_fuzz packer_check_fuzz package_signature_fuzz)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")

cd "$root" || exit 2
cmake --preset fuzz -B "$build" >/dev/null || exit 2
nice -n 19 cmake --build "$build" -j"$jobs" --target "${targets[@]}" >/dev/null || exit 2

mkdir -p "$build/artifacts" "$build/logs" "$state"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
found=0
printf '%-26s %12s %8s %9s %16s  %s\n' target executions seconds exec/s "all runs" result
for target in "${targets[@]}"; do
  corpus="$state/corpus/$target"
  mkdir -p "$corpus"
  log="$build/logs/$target.log"
  # Debian's Crypto++ is built without frame pointers, so allocation stacks that run
  # through it end in garbage frames: every stack is new and ASan's stack store grows
  # by about a kilobyte an execution until the RSS limit ends the run. Two frames (the
  # allocation and its caller) stay meaningful and keep the store bounded.
  case "$target" in
    description_file_fuzz | description_blocks_fuzz | package_signature_fuzz) malloc_context=2 ;;
    *) malloc_context=30 ;;
  esac
  start=$(date +%s)
  # One process at a time, at the lowest priority: the machine is shared.
  ASAN_OPTIONS="$ASAN_OPTIONS:malloc_context_size=$malloc_context" \
    nice -n 19 "$build/tests/fuzz/$target" "$corpus" "$root/tests/fuzz/corpus/$target" \
    -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$target-" >"$log" 2>&1
  status=$?
  elapsed=$(( $(date +%s) - start ))
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  runs=${runs:-0}
  echo "$target $runs $elapsed" >>"$state/totals.txt"
  total=$(awk -v t="$target" '$1 == t { s += $2 } END { print s + 0 }' "$state/totals.txt")
  if [ $status -eq 0 ] && ! grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:' "$log"; then
    result="nothing found"
  else
    result="FOUND (exit $status): see $log"
    found=1
  fi
  printf '%-26s %12s %8s %9s %16s  %s\n' "$target" "$runs" "$elapsed" "${speed:-?}" "$total" "$result"
done
exit $found
