#!/bin/bash
# Makes the README's pictures with the real game, headless: a game of level 5
# in play (a bomb going off) and the level editor with level 14 loaded.
#
#   tools/screenshots.sh [BUILD_DIR]      (default: build)
#
# Writes docs/images/game.png and docs/images/editor.png (320 x 200, what the
# game's screen shows). Look at them before committing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=docs/images
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# As a new player: the pictures never show the options or progress of
# whoever makes them.
export XDG_DATA_HOME="$tmp/home"

# A game in play: level 5's first moves, until the bomb has hit the bunker.
"$build/gvtool" script assets/levels/05.txt --moves "D R4 R L L" \
  --shot "$PWD/$out/game.png" --shot-frame 50 > "$tmp/game.txt"
# The script asks for the level by name ("<Autre niveau>"): a copy of the data
# with the level among the custom levels.
cp -r "$build/data" "$tmp/data"
mkdir -p "$tmp/data/custom"
"$build/gvtool" map2gvc assets/levels/05.txt "$tmp/data/custom/5.gvc"
"$build/gvtool" map2gvc assets/levels/14.txt "$tmp/data/custom/14.gvc"
"$build/gravonite" --headless --script "$tmp/game.txt" --data "$tmp/data" > /dev/null || true

# The editor: "Editeur de niveaux", LOAD level 14, pick the diamond from the
# palette, paint two cells, and leave the star cursor over the cave.
cat > "$tmp/editor.txt" <<'SCRIPT'
@100 press down
@101 release down
@110 press enter
@111 release enter
@300 mouse 560 108 none
@302 mouse 560 108 left
@304 mouse 560 108 none
@400 type "14"
@410 press enter
@411 release enter
@500 press space
@501 release space
@560 mouse 530 45 none
@562 mouse 530 45 left
@564 mouse 530 45 none
@600 mouse 142 62 none
@602 mouse 142 62 left
@604 mouse 142 62 none
@620 mouse 182 62 none
@622 mouse 182 62 left
@624 mouse 182 62 none
@660 mouse 250 111 none
@700 shot SHOT
@710 quit
SCRIPT
sed -i "s|SHOT|$PWD/$out/editor.png|" "$tmp/editor.txt"
"$build/gravonite" --headless --script "$tmp/editor.txt" --data "$tmp/data" > /dev/null || true
# The title with the graphic menu, "<Jouer>" lit.
printf '@150 press down\n@153 release down\n@190 press down\n@193 release down\n@260 shot %s\n@270 quit\n' \
  "$PWD/$out/menu.png" > "$tmp/menu.txt"
"$build/gravonite" --headless --script "$tmp/menu.txt" --data "$build/data" > /dev/null || true
ls -l "$out/menu.png" "$out/game.png" "$out/editor.png"
