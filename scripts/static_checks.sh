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
echo "clang-tidy: src/ and tools/"
run-clang-tidy -p "$build" -j "$jobs" -quiet -config="{Checks: '$checks', WarningsAsErrors: '*'}" \
  -header-filter="$PWD/src/.*" "$PWD/(src|tools)/.*\.cpp" 2>&1 |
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
