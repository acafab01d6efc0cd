#!/usr/bin/env bash
# Sets up what is missing, builds, and plays the demonstration in demo/: in the terminal when
# there is one, otherwise headless, with a summary of what it showed.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh
bin="$PWD/${BUILD_DIR:-build}/src"
cd demo
if [ -t 1 ] && [ -z "${SUITE_HEADLESS:-}" ]; then
  exec "$bin/kestrel" "$@"
fi
out="$(mktemp -d)"
status=0
"$bin/kestrel" --display=headless --fast --snapshots="$out" "$@" || status=$?
echo "kestrel played demo/protokol.dem headless: exit status $status"
echo "snapshots in $out:"
grep -c '"snapshot"' "$out/events.jsonl" | sed 's/^/  screens recorded: /'
grep -c '"tone"' "$out/events.jsonl" | sed 's/^/  tones: /' || true
tail -n 1 "$out/events.jsonl" | sed 's/^/  last event: /'
for f in "$out"/*.txt; do
  n=$(basename "$f" .txt)
  title=$(grep -v '^ *$' "$f" | head -n 1 | sed 's/^[ ║╔═╗]*//; s/[ ║═╗]*$//')
  printf '  %s  %s\n' "$n" "$title"
done | awk 'prev != substr($0, 10) { print; prev = substr($0, 10) }'
echo "final screen:"
last=$(ls "$out"/*.txt | tail -n 1)
sed 's/^/  | /' "$last"
exit "$status"
