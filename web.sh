#!/bin/sh
# The game for the browser: ./web.sh builds it into build-web/ (index.html
# with the game and its data); ./web.sh serve then serves build-web on
# 127.0.0.1 (PORT, default 8023) and prints the address to open.
# GV_BUILD names the native build the data comes from (default build),
# GV_WEB_BUILD the browser's (default build-web).
# Needs Debian's emscripten and node-acorn (./deps.sh web installs them).
set -eu
cd "$(dirname "$0")"
# Debian's emscripten finds its JavaScript modules (acorn) only through NODE_PATH.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
JOBS="${JOBS:-6}"
NATIVE="${GV_BUILD:-build}"
WEB="${GV_WEB_BUILD:-build-web}"

case "${1:-build}" in
  build)
    command -v emcmake >/dev/null || { echo "web.sh: emcmake not found: install emscripten (deps.sh)" >&2; exit 1; }
    # The data and the fonts come from native tools: the native build first.
    [ -f "$NATIVE/CMakeCache.txt" ] || cmake -S . -B "$NATIVE" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$NATIVE" -j"$JOBS" --target gvdata gvfonts
    case "$NATIVE" in /*) ;; *) NATIVE="$PWD/$NATIVE" ;; esac
    [ -f "$WEB/CMakeCache.txt" ] ||
      emcmake cmake -S . -B "$WEB" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGV_NATIVE_BUILD="$NATIVE"
    cmake --build "$WEB" -j"$JOBS"
    echo "built $WEB/index.html ($(cat "$WEB/index.html" "$WEB/gravonite.js" "$WEB/gravonite.wasm" "$WEB/gravonite.data" | wc -c) bytes to download, $(cat "$WEB/index.html.gz" "$WEB/gravonite.js.gz" "$WEB/gravonite.wasm.gz" "$WEB/gravonite.data.gz" | wc -c) compressed)"
    ;;
  serve)
    [ -f "$WEB/index.html" ] || { echo "web.sh: $WEB is not built yet: run ./web.sh first" >&2; exit 1; }
    # (its files pre-compressed: web/serve.py sends the gzip copies the build made)
    exec python3 web/serve.py "$WEB" "${PORT:-8023}"
    ;;
  *)
    echo "usage: ./web.sh [build|serve]" >&2
    exit 2
    ;;
esac
