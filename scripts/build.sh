#!/usr/bin/env bash
# Configures and builds the suite into build/ (or $BUILD_DIR), warnings as errors. Arguments
# are targets to build (default: all of them).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
  -DSUITE_WERROR=ON ${CMAKE_ARGS:-} >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" --parallel ${BUILD_JOBS:-} "${targets[@]}"
