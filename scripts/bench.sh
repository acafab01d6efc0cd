#!/usr/bin/env bash
# Builds the suite and runs every benchmark of bench/ (one suite_bench binary), then prints a
# small table of the figures. Arguments go to the benchmark binary (for example
# --benchmark_filter=FieldScan). The graph benchmarks write a result file of 1,000,000 records
# (about 650 MB) to the temporary folder; GRAPHS_BENCH_RECORDS=N makes it smaller.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
BUILD_DIR="$build" ./scripts/build.sh >/dev/null
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
"$build/bench/suite_bench" --benchmark_counters_tabular=false "$@" | tee "$out"

echo
echo "| benchmark | time per run | throughput | other figures |"
echo "|---|---|---|---|"
awk '
  /^BM_/ {
    name = $1; sub(/^BM_/, "", name); sub(/\/real_time$/, "", name)
    time = $2 " " $3
    rate = ""; other = ""
    for (i = 7; i <= NF; i++) {
      split($i, kv, "=")
      if (kv[1] == "bytes_per_second") {
        v = kv[2]; unit = substr(v, length(v) - 2)
        n = v + 0
        if (unit == "G/s") n *= 1024; else if (unit == "k/s") n /= 1024
        rate = sprintf("%.0f MiB/s", n)
      } else {
        other = other (other == "" ? "" : ", ") kv[1] " " kv[2]
      }
    }
    printf "| %s | %s | %s | %s |\n", name, time, rate, other
  }' "$out"
