#!/usr/bin/env bash
# Installs what is missing, builds the game and its data, and starts it in the
# shipped data directory. Extra arguments go to the game (host options first).
set -euo pipefail
cd "$(dirname "$0")"
./deps.sh play
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# gvinstallable: the programs, their data and what installing them needs (manual
# pages), so the README's install and package commands work next.
cmake --build build --target gvinstallable
exec build/gravonite --data build/data "$@"
