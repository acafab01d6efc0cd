#!/usr/bin/env bash
# Plays the demonstration (demo/protokol.dem) 1000 times (or $SOAK_RUNS) in one process,
# headless with --fast, and prints its resident memory and open file descriptors as it goes.
# Fails when descriptors are left open or memory grows.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh >/dev/null
demo="$(mktemp -d)"
trap 'rm -rf "$demo"' EXIT
cp -r demo/. "$demo/"
before=$(cd "$demo" && find . -type f -exec sha256sum {} + | sort)
SOAK_DEMO_DIR="$demo" SOAK_RUNS="${SOAK_RUNS:-1000}" "${BUILD_DIR:-build}/tests/suite_tests" \
  --gtest_also_run_disabled_tests --gtest_filter='Soak.*' --gtest_brief=1
after=$(cd "$demo" && find . -type f -exec sha256sum {} + | sort)
[ "$before" = "$after" ] || { echo "soak: the demo's files changed"; exit 1; }
echo "soak: the demo's files are unchanged"
