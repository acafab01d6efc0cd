#!/usr/bin/env bash
# Sets up what is missing, builds, and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh test
CMAKE_ARGS="-DBUILD_TESTING=ON ${CMAKE_ARGS:-}" ./scripts/build.sh
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure --no-tests=error --parallel "$(nproc)" \
  --timeout 300
