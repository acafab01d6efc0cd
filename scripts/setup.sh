#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the demo need (only those that
# are missing), so a fresh machine is ready after one run. It says which packages it installs;
# the package tool's output goes to a log ($SUITE_SETUP_LOG, default in the temporary folder),
# shown only when the installation fails.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev zlib1g-dev libsdl2-dev
  console-setup-linux
  xvfb openbox x11-utils tmux imagemagick xdotool
  clang libclang-rt-14-dev clang-tidy cppcheck clang-format
  dpkg-dev file groff-base
  emscripten node-acorn nodejs chromium
)
if [ -n "${SUITE_EXTRA_PACKAGES:-}" ]; then
  read -r -a extra <<<"$SUITE_EXTRA_PACKAGES"
  packages+=("${extra[@]}")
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
