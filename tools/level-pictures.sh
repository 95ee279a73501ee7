#!/bin/bash
# Draws every standard level for docs/LEVELS.md with gvtool render, at half
# the game's block size (10 pixels a cell) to keep the pictures small.
#
#   tools/level-pictures.sh [BUILD_DIR]      (default: build)
#
# Writes docs/levels/NN.png. For a full-size picture of one level:
#   build/gvtool render assets/levels/05.txt level5.png
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
mkdir -p docs/levels
for src in assets/levels/[0-9]*.txt assets/levels/duo.txt; do
  n=$(basename "$src" .txt)
  # The large caves at 4 pixels a cell, so their pictures stay small.
  width=$(awk '/^map$/ { getline; print length($0); exit }' "$src")
  cell=10
  if [ "$width" -gt 64 ]; then cell=4; fi
  "$build/gvtool" render "$src" "docs/levels/$n.png" --cell "$cell" --data "$build/data"
done
ls docs/levels
