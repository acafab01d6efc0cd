#!/usr/bin/env bash
# Checks that every tracked C++ source is formatted as .clang-format says; names each file that
# is not. `clang-format -i FILE` formats one.
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find src tests tools bench fuzz -name '*.cpp' -o -name '*.h' | sort)
fi
if clang-format --dry-run -Werror "${files[@]}" 2>/dev/null; then
  echo "format: ${#files[@]} files clean"
  exit 0
fi
clang-format --dry-run -Werror "${files[@]}" 2>&1 | grep -- '-Wclang-format-violations' |
  cut -d: -f1 | sort -u | sed 's/^/format: not formatted: /'
exit 1
