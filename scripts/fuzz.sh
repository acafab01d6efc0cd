#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer with ASan and UBSan) into build-fuzz/ (or
# $FUZZ_BUILD_DIR) and runs each of them, starting from its seed corpus in fuzz/corpus/.
#
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]     default: 8 seconds, every target
#
# FUZZ_RUNS=N stops a target after N executions (whichever comes first), FUZZ_PARALLEL=N runs
# N targets at a time, FUZZ_WORK=DIR keeps the grown corpora and any findings there. A finding
# fails the run and names the input that reproduces it: `build-fuzz/fuzz/TARGET INPUT`.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-8}"
shift || true
build="${FUZZ_BUILD_DIR:-build-fuzz}"

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DSUITE_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/*_fuzz.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
work="${FUZZ_WORK:-$(mktemp -d)}"
mkdir -p "$work"
runs="${FUZZ_RUNS:--1}"

run_target() {
  local t="$1" dir="$work/$1"
  mkdir -p "$dir/corpus" "$dir/findings"
  cp -n fuzz/corpus/"$t"/* "$dir/corpus/" 2>/dev/null || true
  local status=0
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1 \
    "$build/fuzz/$t" "$dir/corpus" -max_total_time="$seconds" -runs="$runs" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$dir/findings/" \
    >"$dir/log" 2>&1 || status=$?
  local execs
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -n 1)
  local seconds_run
  seconds_run=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$dir/log" | tail -n 1)
  printf '%-22s %12s executions %6ss  corpus %5s  %s\n' "$t" "${execs:-?}" "${seconds_run:-?}" \
    "$(ls "$dir/corpus" | wc -l)" "$([ $status -eq 0 ] && echo ok || echo "FINDING (status $status)")" \
    >"$dir/summary"
  if [ $status -ne 0 ]; then
    grep -m 3 -E 'ERROR|runtime error|property broken|Test unit written' "$dir/log" >>"$dir/summary" || true
    ls "$dir"/findings/* >>"$dir/summary" 2>/dev/null || true
  fi
  return $status
}

parallel="${FUZZ_PARALLEL:-1}"
failed=0
pids=()
for t in "${targets[@]}"; do
  run_target "$t" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$parallel" ]; then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || failed=1; done

echo "fuzz: ${seconds}s per target, work in $work"
for t in "${targets[@]}"; do cat "$work/$t/summary"; done
[ -n "${FUZZ_WORK:-}" ] || [ $failed -ne 0 ] || rm -rf "$work"
exit $failed
