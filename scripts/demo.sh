#!/usr/bin/env bash
# Sets up what is missing, builds kestrel, and plays the demonstration in demo/. With a terminal
# on standard output kestrel picks its display itself: a window when a graphical display is
# there, else the terminal. Otherwise (or with SUITE_HEADLESS=1) it plays headless, and this
# prints a summary of what it showed.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh build
# Only kestrel, with as many compilers at once as the cores and the free memory allow (600 MB
# each: the largest compile takes about 330 MB), so a small machine builds it too.
if [ -z "${CMAKE_BUILD_PARALLEL_LEVEL:-}" ]; then
  free_mb=$(awk '/^MemAvailable:/ { print int($2 / 1024) }' /proc/meminfo 2>/dev/null || echo 0)
  jobs=$(( free_mb / 600 ))
  [ "$jobs" -le "$(nproc)" ] || jobs=$(nproc)
  [ "$jobs" -ge 1 ] || jobs=1
  export BUILD_JOBS="$jobs"
fi
# The build profile has no GoogleTest: without it the tests are left out of the configure
# (scripts/test.sh puts them back).
for p in libgtest-dev libgmock-dev; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    export CMAKE_ARGS="-DBUILD_TESTING=OFF ${CMAKE_ARGS:-}"
    break
  fi
done
./scripts/build.sh kestrel
bin="$(cd "${BUILD_DIR:-build}/src" && pwd)"  # BUILD_DIR may be relative or absolute
cd demo
if [ -t 1 ] && [ -z "${SUITE_HEADLESS:-}" ]; then
  exec "$bin/kestrel" "$@"
fi
out="$(mktemp -d)"
status=0
"$bin/kestrel" --display=headless --fast --snapshots="$out" "$@" || status=$?
echo "kestrel played demo/protokol.dem headless: exit status $status"
echo "snapshots in $out:"
echo "  screens recorded: $(grep -c '"snapshot"' "$out/events.jsonl" || true)"
echo "  tones: $(grep -c '"tone"' "$out/events.jsonl" || true)"
echo "  last event: $(tail -n 1 "$out/events.jsonl")"
# One line per recorded screen: its moment, and the first row that changed since the last one.
prev=/dev/null
while IFS= read -r line; do
  case "$line" in *'"snapshot"'*) ;; *) continue ;; esac
  n=$(printf '%s' "$line" | sed -E 's/.*"snapshot": ([0-9]+).*/\1/')
  ms=$(printf '%s' "$line" | sed -E 's/.*"ms": ([0-9]+).*/\1/')
  wait=$(printf '%s' "$line" | sed -E 's/.*"wait": "([a-z]+)".*/\1/')
  mode=$(printf '%s' "$line" | sed -E 's/.*"mode": "([a-z]+)".*/\1/')
  f=$(printf '%s/%05d.txt' "$out" "$n")
  changed=$(awk 'NR == FNR { a[FNR] = $0; next } $0 != a[FNR] { gsub(/^ +| +$/, ""); print; exit }' "$prev" "$f" || true)
  printf '  %5s %7s ms  %-8s %-8s %s\n' "$n" "$ms" "$wait" "$mode" "${changed:0:60}"
  prev="$f"
done <"$out/events.jsonl"
echo "final screen:"
last=$(ls "$out"/*.txt | tail -n 1)
sed 's/^/  | /' "$last"
exit "$status"
