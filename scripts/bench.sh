#!/usr/bin/env bash
# Builds the suite and runs every benchmark of bench/ (one suite_bench binary), each several
# times, then prints a table of the medians and the ratios of the graph benchmarks to cat and
# wc -l of the same file, and to the read limit (the file read on every CPU with pread), in
# the same run. Arguments go to the benchmark binary (for example
# --benchmark_filter=FieldScan). The graph benchmarks write a result file of 1,000,000 records
# (about 650 MB) to the temporary folder; GRAPHS_BENCH_RECORDS=N makes it smaller,
# GRAPHS_BENCH_FILE=PATH uses that file. BENCH_REPETITIONS (default 5) sets the repetitions.
# It measures the Release build, the one users install, in build-release/ (BUILD_DIR and
# BUILD_TYPE choose others).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build-release}"
BUILD_DIR="$build" BUILD_TYPE="${BUILD_TYPE:-Release}" ./scripts/build.sh >/dev/null
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
echo "load before: $(uptime | sed 's/.*load average: //')   cores: $(nproc)"
"$build/bench/suite_bench" --benchmark_counters_tabular=false \
  --benchmark_repetitions="${BENCH_REPETITIONS:-5}" --benchmark_report_aggregates_only=true \
  "$@" | tee "$out"
echo "load after: $(uptime | sed 's/.*load average: //')"

echo
echo "| benchmark (median of ${BENCH_REPETITIONS:-5}) | time per run | throughput | other figures |"
echo "|---|---|---|---|"
awk '
  function ms(v, u) { return u == "s" ? v * 1000 : u == "us" ? v / 1000 : u == "ns" ? v / 1e6 : v }
  /^BM_.*_median/ {
    name = $1; sub(/^BM_/, "", name); sub(/\/real_time_median$/, "", name); sub(/_median$/, "", name)
    time = $2 " " $3
    t[name] = ms($2, $3)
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
    order[++count] = name
  }
  END {
    if (!("WcProgram" in t) || !("CatProgram" in t)) exit
    print ""
    limit = "ReadLimit" in t ? t["ReadLimit"] : 0
    print "| of the same file | x cat | x wc -l | x read limit |"
    print "|---|---|---|---|"
    for (i = 1; i <= count; i++) {
      n = order[i]
      if (n ~ /^(BuildRecordTable|SecondVisit|FieldScanOfTheFile|GraphRunProcess|CountLines|ReadLimit|ReadEveryByte)/)
        printf "| %s | %.2f | %.2f | %s |\n", n, t[n] / t["CatProgram"], t[n] / t["WcProgram"],
          (limit > 0 ? sprintf("%.2f", t[n] / limit) : "-")
    }
    if ("FieldScanOfTheFile" in t && "BuildRecordTable/threads:0" in t)
      printf "\nfield scan / table build (every core): %.2f\n", t["FieldScanOfTheFile"] / t["BuildRecordTable/threads:0"]
  }' "$out"
