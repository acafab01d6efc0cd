#!/usr/bin/env bash
# Builds the whole suite with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ (or $ASAN_BUILD_DIR) and runs the test suite there; any finding fails a test.
set -euo pipefail
cd "$(dirname "$0")/.."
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
