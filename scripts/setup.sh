#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the demo need (only those that
# are missing), so a fresh machine is ready after one run.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev zlib1g-dev libsdl2-dev
  console-setup-linux
  xvfb tmux imagemagick xdotool
  clang libclang-rt-14-dev clang-tidy cppcheck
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

echo "setup: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
