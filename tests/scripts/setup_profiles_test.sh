#!/usr/bin/env bash
# The package profiles of scripts/setup.sh: --list prints one package a line and installs
# nothing, each profile holds the one before it, a wrong profile is refused, and README's
# Install line names the build profile's packages.
set -euo pipefail
source_dir="$1"
setup="$source_dir/scripts/setup.sh"
fail() { echo "setup profiles: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Package tools found first on the path tell if --list asked or installed anything.
mkdir "$work/tools"
for tool in apt-get dpkg-query sudo; do
  printf '#!/bin/sh\necho "$0 $*" >>"%s/called"\nexit 1\n' "$work" >"$work/tools/$tool"
  chmod +x "$work/tools/$tool"
done
previous=/dev/null
for profile in build test ci; do
  list=$(PATH="$work/tools:$PATH" "$setup" --list "$profile") || fail "--list $profile failed"
  [ ! -e "$work/called" ] || fail "--list $profile ran $(cat "$work/called")"
  [ -n "$list" ] || fail "--list $profile is empty"
  printf '%s\n' "$list" | grep -qvE '^[a-z0-9][a-z0-9+.-]+$' && fail "--list $profile: not one package a line"
  [ "$(printf '%s\n' "$list" | sort | uniq -d)" = "" ] || fail "--list $profile names a package twice"
  missing=$(printf '%s\n' "$list" | sort | comm -13 - <(sort "$previous"))
  [ -z "$missing" ] || fail "--list $profile lacks $missing of the profile before it"
  printf '%s\n' "$list" >"$work/$profile"
  previous="$work/$profile"
done
for wrong in "" nonsense "--list nonsense"; do
  # shellcheck disable=SC2086
  if PATH="$work/tools:$PATH" "$setup" $wrong >/dev/null 2>&1; then fail "'setup.sh $wrong' was taken"; fi
done

readme=$(grep -m 1 '^sudo apt-get install ' "$source_dir/README.md" | sed 's/^sudo apt-get install //' | tr ' ' '\n' | sort)
build=$("$setup" --list build | sort)
[ "$readme" = "$build" ] || fail "README's Install line differs from --list build: $(diff <(echo "$readme") <(echo "$build") | grep '^[<>]' | paste -sd' ')"
echo "setup profiles: build $(echo "$build" | wc -l), test and ci hold the ones before them"
