#!/usr/bin/env bash
# clang-tidy and cppcheck on the suite's own sources, with the checks below; any finding fails.
# clang-tidy reads the compile commands of the normal build ($BUILD_DIR, default build/).
#
# clang-tidy: bugprone, clang-analyzer, performance, cert and misc, without the checks that
# only restate style or the DOS programs' own shape, or that misfire here: swappable
# parameters (the BGI calls take runs of ints by design), implicit widening of constant
# products and "misplaced" widening casts of sizes, integer to real conversions (numerical
# code), padding of structs, unchecked printf results, static objects that may throw, setjmp
# (libpng needs it), public members of plain records, recursion.
# cppcheck: warning, performance and portability, without useInitializationList (style) and
# the suppressions of scripts/cppcheck.suppress (each with its reason).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
[ -f "$build/compile_commands.json" ] || ./scripts/build.sh >/dev/null
jobs="$(nproc)"

checks='-*,bugprone-*,-bugprone-easily-swappable-parameters'
checks+=',-bugprone-implicit-widening-of-multiplication-result,-bugprone-misplaced-widening-cast'
checks+=',-bugprone-narrowing-conversions'
checks+=',clang-analyzer-*,-clang-analyzer-optin.performance.Padding,performance-*'
checks+=',cert-*,-cert-err33-c,-cert-err58-cpp,-cert-err52-cpp'
checks+=',misc-*,-misc-non-private-member-variables-in-classes,-misc-no-recursion'
checks+=',readability-misplaced-array-index,readability-redundant-*'

status=0
# The floors: the machine (platform) < the pieces both programs show (pieces) < the programs
# (the viewer; kestrel's shell, graphs and fields) < the frontends < the apps. A file includes
# only its own floor and those below; the build's include roots enforce the same, this names
# the offending line. Between the program folders only the crossings below are allowed, so
# the viewer and kestrel stay apart and a new arrow between kestrel's folders is seen.
echo "floors: includes of src/"
floor_of() {
  case "$1" in
    platform) echo 0 ;;
    pieces) echo 1 ;;
    shell | graphs | fields | viewer) echo 2 ;;
    frontends) echo 3 ;;
    apps) echo 4 ;;
    *) echo -1 ;;
  esac
}
crossings=(
  # graphs and fields are kestrel's screens: they run on a Kestrel and report through it
  "graphs shell/kestrel.h" "graphs shell/open_failure.h"
  "fields shell/kestrel.h" "fields shell/open_failure.h"
  # the fields read the result file's header as the graphs do
  "fields graphs/result_file.h"
  # the program state holds the drivers' states, and the main menu calls the drivers
  "shell graphs/graph_state.h" "shell fields/field_state.h"
  "shell graphs/plot_graphs.h" "shell fields/plot_fields.h"
)
allowed_crossing() {
  local crossing
  for crossing in "${crossings[@]}"; do
    [ "$crossing" = "$1 $2" ] && return 0
  done
  return 1
}
while IFS= read -r file; do
  folder="${file#src/}"
  folder="${folder%%/*}"
  own="$(floor_of "$folder")"
  while IFS=: read -r line target; do
    if [[ "$target" == *..* ]]; then
      echo "$file:$line: relative include \"$target\" climbs out of its folder"
      status=1
      continue
    fi
    [[ "$target" == */* ]] || continue
    theirs_folder="${target%%/*}"
    theirs="$(floor_of "$theirs_folder")"
    if [ "$theirs" -gt "$own" ]; then
      echo "$file:$line: includes \"$target\" from a higher floor"
      status=1
    elif [ "$theirs" -eq 2 ] && [ "$own" -eq 2 ] && [ "$theirs_folder" != "$folder" ] &&
      ! allowed_crossing "$folder" "$target"; then
      echo "$file:$line: includes \"$target\" of another program's folder (not a listed crossing)"
      status=1
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
    sed -E 's/^([0-9]+):[^"]*"([^"]+)".*/\1:\2/')
done < <(find src -name '*.cpp' -o -name '*.h' | sort)

# Tests, benchmarks, fuzz targets and tools find what they use through their include roots
# too: a relative include that climbs out of its folder hides where a file comes from.
echo "relative includes: tests/, bench/, fuzz/, tools/"
while IFS=: read -r file line _; do
  echo "$file:$line: relative include climbs out of its folder"
  status=1
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*\.\./' tests bench fuzz tools \
  --include='*.cpp' --include='*.h' || true)

echo "clang-tidy: src/ and tools/"
run-clang-tidy -p "$build" -j "$jobs" -quiet -extra-arg=-Wno-unknown-warning-option -config="{Checks: '$checks', WarningsAsErrors: '*'}" \
  -header-filter="($PWD/src|$(realpath "$build")/floors)/.*" "$PWD/(src|tools)/.*\.cpp" 2>&1 |
  sed 's/\x1b\[[0-9;]*m//g' >"$build/clang-tidy.log" || status=1
if [ $status -ne 0 ] || grep -qE '(warning|error):' "$build/clang-tidy.log"; then
  grep -E '(warning|error):' "$build/clang-tidy.log" | sort -u
  status=1
fi

echo "cppcheck: src/, tools/, fuzz/, bench/, tests/"
cppcheck --enable=warning,performance,portability --std=c++20 --language=c++ \
  --library=googletest -I src -I tests --inline-suppr --suppress=useInitializationList \
  --suppressions-list=scripts/cppcheck.suppress \
  --error-exitcode=1 -q -j "$jobs" src tools fuzz bench tests || status=1

[ $status -eq 0 ] && echo "static checks: clean"
exit $status
