#!/usr/bin/env bash
# Builds the web site of the suite into build-web/site (or $WEB_DIR/site): the programs
# compiled to WebAssembly with Debian's emscripten, one page each, the demonstration folder
# packed in. Serve it with `python3 -m http.server` in that folder.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p "${WEB_DIR:-build-web}"
out="$(cd "${WEB_DIR:-build-web}" && pwd)"
./scripts/setup.sh ci
# Debian's emscripten runs its JavaScript tools with node and finds acorn through NODE_PATH.
for dir in /usr/share/nodejs /usr/lib/nodejs; do
  if [ -d "$dir/acorn" ]; then
    export NODE_PATH="$dir${NODE_PATH:+:$NODE_PATH}"
    break
  fi
done
# The font tables come from the native generator.
cmake -S . -B "$out/native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DSUITE_WINDOW=OFF >/dev/null
cmake --build "$out/native" --target font_tables
emcmake cmake -S . -B "$out/wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSUITE_WERROR=ON \
  -DSUITE_FONT_SOURCE="$out/native/generated/fonts_data.cpp" -DSUITE_SITE_DIR="$out/site" \
  >/dev/null
cmake --build "$out/wasm"
