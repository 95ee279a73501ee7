#!/usr/bin/env bash
# Installs what is missing, builds the game and its data, and starts it in the
# shipped data directory. Extra arguments go to the game (host options first).
set -euo pipefail
cd "$(dirname "$0")"
./deps.sh play
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target gravonite setup gvtool gvdata
exec build/gravonite --data build/data "$@"
