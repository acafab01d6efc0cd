#!/usr/bin/env bash
# Installs the Debian packages of a profile (only those that are missing), so a fresh machine
# is ready after one run:
#   build  what building the programs needs (scripts/demo.sh, README's Install)
#   test   build, and what the test suite needs (scripts/test.sh)
#   ci     test, and the checks of CI: clang tools, the web build and its browser, packaging
# `setup.sh --list PROFILE` prints the profile's packages, one a line, and installs nothing.
# It says which packages it installs; the package tool's output goes to a log
# ($SUITE_SETUP_LOG, default in the temporary folder), shown only when the installation fails.
# SUITE_EXTRA_PACKAGES adds packages to any profile.
set -euo pipefail

build=(
  g++ make cmake ninja-build
  libpng-dev zlib1g-dev libsdl2-dev
  console-setup-linux
)
test=(
  libgtest-dev libgmock-dev libbenchmark-dev
  groff-base
  xvfb openbox x11-utils tmux imagemagick xdotool
)
ci=(
  clang libclang-rt-14-dev clang-tidy cppcheck clang-format
  dpkg-dev file lintian
  emscripten node-acorn nodejs chromium
)

usage() {
  echo "usage: $0 [--list] build|test|ci" >&2
  exit 2
}
list=0
if [ "${1:-}" = "--list" ]; then
  list=1
  shift
fi
[ $# -eq 1 ] || usage
case "$1" in
  build) packages=("${build[@]}") ;;
  test) packages=("${build[@]}" "${test[@]}") ;;
  ci) packages=("${build[@]}" "${test[@]}" "${ci[@]}") ;;
  *) usage ;;
esac
if [ -n "${SUITE_EXTRA_PACKAGES:-}" ]; then
  read -r -a extra <<<"$SUITE_EXTRA_PACKAGES"
  packages+=("${extra[@]}")
fi
if [ "$list" -eq 1 ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

log="${SUITE_SETUP_LOG:-${TMPDIR:-/tmp}/suite-setup.log}"
echo "setup: installing ${missing[*]} (log: $log)"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
if ! { $sudo apt-get update -q && $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"; } \
  </dev/null >"$log" 2>&1; then
  cat "$log" >&2
  echo "setup: installing the packages failed; the log above is kept in $log" >&2
  exit 1
fi
