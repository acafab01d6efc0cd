#!/usr/bin/env bash
# sanitize.sh [address|thread]
#
# address (the default): builds the whole suite with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ (or $ASAN_BUILD_DIR) and runs the test suite
# there; any finding fails a test.
#
# thread: builds the suite with ThreadSanitizer into build-tsan/ (or $TSAN_BUILD_DIR), runs
# the tests of the reading, the table of records and the field scan there, then plays the
# demonstration with its result file made some 80 times longer (so that every table build and
# field scan reads it in chunks at the same time) at several thread counts; any data race
# fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-address}"

if [ "$mode" = thread ]; then
  build="${TSAN_BUILD_DIR:-build-tsan}"
  BUILD_DIR="$build" CMAKE_ARGS="-DSUITE_SANITIZE_THREAD=ON" ./scripts/build.sh \
    suite_tests kestrel
  # A read of a mapped file that another program cuts ends by a jump out of the SIGBUS handler
  # (platform/mapped_read.cpp); what runs after the jump is taken to be inside the handler, so
  # calls that are unsafe in a handler are not reported.
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:report_signal_unsafe=0"
  reading='^(TextFile|TextScanner|ByteMasks|PascalNumbers|ResultHeader|ResultBody|ResultFile)\.'
  table='^(RecordTable|RecordTableBuild|PlotGraphs)\.'
  fields='^(FieldScan|FieldScenario|PlotFields)\.'
  ctest --test-dir "$build" --output-on-failure --no-tests=error --parallel "$(nproc)" \
    --timeout 900 -R "$reading|$table|$fields"

  demo="$(mktemp -d)"
  snapshots="$(mktemp -d)"
  trap 'rm -rf "$demo" "$snapshots"' EXIT
  cp -r demo/. "$demo/"
  # The header once, then the body (from line 8 on) over and over: about 35 MB.
  {
    cat demo/NATCONV.RES
    for _ in $(seq 79); do tail -n +8 demo/NATCONV.RES; done
  } >"$demo/NATCONV.RES"
  kestrel="$(pwd)/$build/src/kestrel"
  for threads in 1 2 4 16; do
    rm -rf "$snapshots/run"
    status=0
    (cd "$demo" && SUITE_THREADS=$threads "$kestrel" --display=headless --fast \
      --snapshots="$snapshots/run" </dev/null >/dev/null) || status=$?
    if [ "$status" -ne 0 ]; then
      echo "sanitize: kestrel with $threads threads ended with status $status" >&2
      exit 1
    fi
    grep -q ' Создано 24000 записей' "$snapshots"/run/*.txt ||
      { echo "sanitize: the table of the long file was not built" >&2; exit 1; }
    echo "sanitize: kestrel played the demonstration on a 35 MB file with $threads threads: no race"
  done
  exit 0
fi

if [ "$mode" != address ]; then
  echo "usage: sanitize.sh [address|thread]" >&2
  exit 2
fi
build="${ASAN_BUILD_DIR:-build-asan}"
BUILD_DIR="$build" CMAKE_ARGS="-DSUITE_SANITIZE=ON" ./scripts/build.sh
asan="abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The window tests run on the X server's libraries (dbus, Mesa's drivers, unloaded by the
# time the leak check runs), which keep memory to the end of the process: those tests are
# checked for every memory error but leaks; every other test for leaks too.
window='^Window'
ASAN_OPTIONS="$asan:detect_leaks=0" ctest --test-dir "$build" --output-on-failure \
  --parallel "$(nproc)" --timeout 600 -R "$window"
ASAN_OPTIONS="$asan:detect_leaks=1" ctest --test-dir "$build" --output-on-failure \
  --parallel "$(nproc)" --timeout 600 -E "$window"
