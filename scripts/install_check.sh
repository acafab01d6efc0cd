#!/usr/bin/env bash
# The suite as a user or a packager gets it: a plain CMake build (the default generator,
# Release, no tests; clang, so that CI builds with both compilers: CC and CXX choose another)
# into build-install/ (or $INSTALL_BUILD_DIR), installed into a temporary prefix and packaged
# with `cpack -G DEB`; the installed programs and those unpacked from the package (dpkg-deb -x
# into a temporary root) play the demonstration headless from a folder of their own, the man
# pages (naming the installed demonstration folder), the README, the copyright file and the
# changelog are where they belong, and lintian finds no error or warning in the package.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${INSTALL_BUILD_DIR:-build-install}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

CC="${CC:-clang}" CXX="${CXX:-clang++}" cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DSUITE_WERROR=ON \
  -DSUITE_WINDOW=ON ${CMAKE_ARGS:-} >"$work/configure.log" || { cat "$work/configure.log"; exit 1; }
cmake --build "$build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log"; exit 1; }

fail() { echo "install check: $*" >&2; exit 1; }

# check ROOT BIN SHARE DEMO: the programs in BIN, the rest under SHARE, all working; the man
# pages name DEMO, the demonstration folder where the programs will find it.
check() {
  local root="$1" bin="$1/$2" share="$1/$3" demo="$4"
  for p in kestrel plover_a plover_b plover_c; do
    [ -x "$bin/$p" ] || fail "$bin/$p missing"
    "$bin/$p" --version | grep -q "^$p " || fail "$p --version"
    local page="$share/man/man1/$p.1"
    [ -f "$page" ] || page="$page.gz"  # compressed in the package
    [ -f "$page" ] || fail "$page missing"
    local warnings
    warnings=$(gzip -dcf "$page" | groff -man -ww -z -Tutf8 2>&1) || fail "$page does not format"
    [ -z "$warnings" ] || fail "$page: $warnings"
    gzip -dcf "$page" | grep -qF "$demo" || fail "$page does not name the demonstration folder $demo"
    ! gzip -dcf "$page" | grep -q PREFIX || fail "$page names PREFIX, not the installed folder"
  done
  for doc in README.md copyright; do
    [ -f "$share/doc/kestrel/$doc" ] || fail "$doc missing under $share/doc/kestrel"
  done
  [ -f "$share/doc/kestrel/changelog" ] || [ -f "$share/doc/kestrel/changelog.gz" ] ||
    fail "changelog missing under $share/doc/kestrel"
  [ -f "$share/kestrel/demo/protokol.dem" ] || fail "demonstration folder missing in $share/kestrel"
  # The window comes from its module, loaded only when a window opens: the programs need no
  # SDL, and a window asked for on a display that does not answer gets as far as naming it.
  ! readelf -d "$bin/kestrel" | grep -q 'NEEDED.*SDL' || fail "$bin/kestrel is linked with SDL"
  local window
  window=$(env -u WAYLAND_DISPLAY DISPLAY=:77 "$bin/kestrel" --display=window 2>&1 </dev/null) &&
    fail "kestrel opened a window on DISPLAY=:77"
  case "$window" in *"DISPLAY=:77"*) ;; *) fail "kestrel --display=window: $window" ;; esac
  local dotfiles
  dotfiles=$(find "$share/kestrel/demo" -name '.*')
  [ -z "$dotfiles" ] || fail "the demonstration folder holds dotfiles: $dotfiles"
  # Played from an empty folder of its own, as a user would.
  local here="$root/elsewhere"
  mkdir -p "$here"
  (cd "$here" && "$bin/kestrel" --demo --display=headless --fast --snapshots=kestrel) ||
    fail "kestrel --demo ended with status $?"
  local screens
  screens=$(grep -c '"snapshot"' "$here/kestrel/events.jsonl")
  [ "$screens" -gt 100 ] || fail "kestrel --demo recorded only $screens screens"
  (cd "$here" && printf '\r\r\r\r\r\033\033' |
    "$bin/plover_a" --demo --display=headless --fast --snapshots=plover_a) ||
    fail "plover_a --demo ended with status $?"
  [ -f "$here/plover_a/00005.png" ] || fail "plover_a --demo showed no slides"
  # The solver beside them, with its page: a small run of one's own, opened from the keyboard
  # (Down to the end entry, Enter).
  [ -x "$bin/flow_solver" ] || fail "$bin/flow_solver missing"
  local solverPage="$share/man/man1/flow_solver.1"
  [ -f "$solverPage" ] || solverPage="$solverPage.gz"
  [ -z "$(gzip -dcf "$solverPage" | groff -man -ww -z -Tutf8 2>&1)" ] || fail "$solverPage does not format"
  mkdir -p "$here/runs"
  "$bin/flow_solver" --grid 11 11 --grt 1e4 --tlf 1 --tri 0 --dtaug 0.01 --tauf 0.05 \
    --fields-every 5 --out "$here/runs/MINE.RES" >/dev/null || fail "flow_solver ended with status $?"
  printf '\0P\r' | "$bin/kestrel" --keyboard --display=headless --fast "$here/runs" ||
    fail "kestrel --keyboard on a folder ended with status $?"
  echo "  $root: 4 programs, flow_solver, man pages, README; kestrel --demo played $screens screens"
}

cmake --install "$build" --prefix "$work/prefix" >/dev/null
check "$work/prefix" bin share "$work/prefix/share/kestrel/demo"

(cd "$build" && rm -f kestrel_*.deb && cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$build"/kestrel_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libpng16-16 libsdl2-2.0-0 libstdc++6; do
  case "$depends" in *"$lib"*) ;; *) fail "$deb does not depend on $lib: $depends" ;; esac
done
# apt would install it here, its dependencies met (a dry run: nothing is installed).
apt-get install --simulate "$(realpath "$deb")" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt cannot install $deb"; }
dpkg-deb -x "$deb" "$work/root"
check "$work/root" usr/bin usr/share /usr/share/kestrel/demo
# As a distribution takes it: no lintian error or warning (the informational tags are shown).
command -v lintian >/dev/null || fail "lintian is missing (scripts/setup.sh ci installs it)"
lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log"; fail "lintian finds errors or warnings in $deb"; }
grep -v '^running with root privileges' "$work/lintian.log" | sed 's/^/  lintian: /' || true
echo "install check: $(basename "$deb") ($(du -k "$deb" | cut -f1) kB), Depends: $depends"
