#!/usr/bin/env bash
# Holds `scripts/setup.sh --list build` to what the build's configure uses. A fresh configure
# (the programs with the window, no tests), with Ninja and with CMake's default generator,
# names its tools, libraries and fonts in its cache; the Debian package of each (links followed
# until a package owns the path) must be installed by the build profile, itself or as its
# dependency, and every package of the profile must be one of them.
set -euo pipefail
cd "$(dirname "$0")/.."
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The one package that owns PATH (a link is followed until one does), or nothing.
owner() {
  local path="$1" owners
  for _ in 1 2 3 4 5 6 7 8; do
    owners=$(dpkg-query -S "$path" 2>/dev/null | grep -v '^diversion' | sed -n '1s/: \/.*//p' || true)
    if [ -n "$owners" ]; then
      case "$owners" in *,*) return 0 ;; esac  # a folder shared by many packages tells nothing
      echo "${owners%%:*}"
      return 0
    fi
    [ -L "$path" ] || return 0
    local target
    target=$(readlink "$path")
    case "$target" in /*) path="$target" ;; *) path="$(dirname "$path")/$target" ;; esac
  done
}

: >"$work/used"
for generator in Ninja default; do
  dir="$work/build-$generator"
  args=(-S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DSUITE_WINDOW=ON)
  [ "$generator" = default ] || args+=(-G "$generator")
  cmake "${args[@]}" >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }
  # Absolute paths of the cache's files and folders (not where it installs), and the fonts.
  {
    sed -n -E '/^CMAKE_INSTALL_/d; s/^[A-Za-z0-9_]+:(FILEPATH|PATH)=(\/.*)$/\2/p' "$dir/CMakeCache.txt"
    sed -n 's/^SUITE_FONT_FILES:INTERNAL=//p' "$dir/CMakeCache.txt" | tr ';' '\n'
    command -v cmake
  } >"$work/paths"
  while IFS= read -r path; do
    [ -e "$path" ] || continue
    package=$(owner "$path")
    [ -n "$package" ] && printf '%s %s\n' "$package" "$path" >>"$work/used"
  done <"$work/paths"
done

./scripts/setup.sh --list build | sort -u >"$work/listed"
# The listed packages with everything they bring in.
# shellcheck disable=SC2046
apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts \
  --no-breaks --no-replaces --no-enhances $(cat "$work/listed") 2>/dev/null |
  grep -v '^ ' | tr -d '<>' | sed 's/:.*//' | sort -u >"$work/brought"
cut -d' ' -f1 "$work/used" | sort -u >"$work/needed"

status=0
while read -r package; do
  if ! grep -qx "$package" "$work/listed" "$work/brought"; then
    echo "build deps: configure uses $(grep "^$package " "$work/used" | cut -d' ' -f2 | head -n 1)" \
      "of $package, which 'setup.sh build' does not install" >&2
    status=1
  fi
done <"$work/needed"
while read -r package; do
  if ! grep -qx "$package" "$work/needed"; then
    echo "build deps: 'setup.sh build' installs $package, which configure does not use" >&2
    status=1
  fi
done <"$work/listed"
[ "$status" -eq 0 ] && echo "build deps: the build profile is what configure uses: $(paste -sd' ' "$work/listed")"
exit "$status"
