#!/bin/bash
# The level editor's extras in a real window: the game runs under Xvfb with
# the shipped data and xdotool moves the pointer and types into its window.
# A Shift drag fills a rectangle, Ctrl+Z takes it back, Ctrl+Y brings it
# again, p plays the cave and Escape returns, F1 shows the help; the level
# is then saved with the SAVE button and its cells are checked. Then one
# whole editing run: Escape leaves a SAVE, an unsaved change is asked about
# (Escape stays, n goes on), LOAD's list picks the level, Tab's overview
# moves the view with a click.
# Arguments: gravonite setup gvtool datadir. Exit 77 = skipped.
set -u
source "$(dirname "$0")/xvfb.bash"
source "$(dirname "$0")/need.bash"
GRAVONITE=$1
DATA=$4
need_tools Xvfb xdotool od
need_built "$GRAVONITE" "$DATA/gfx/p_menu.vgi"

window_session editor_window

start_xvfb "$WORK" || cannot_run "Xvfb did not start: $(cat "$WORK/xvfb.log")"
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy

start_game_window
read -r W H < <(xdotool getwindowgeometry "$WID" | awk '/Geometry/ { split($2, g, "x"); print g[1], g[2] }')

# Screen pixel (x, y) of the 320 x 200 picture, in the window's coordinates.
move() {
  xdotool mousemove --window "$WID" $(($1 * W / 320 + 1)) $(($2 * H / 200 + 1))
  sleep 0.2
}
click() {
  move "$1" "$2"
  xdotool mousedown 1
  sleep 0.2
  xdotool mouseup 1
  sleep 0.3
}
key() {
  xdotool key --clearmodifiers "$1"
  sleep "${2:-0.5}"
}

sleep 1.5
key Down
key Return 3  # the editor, after its fade
click 262 2   # the rock
move 62 62    # cell (2, 2) of the cave
xdotool keydown Shift_L
sleep 0.2
xdotool mousedown 1
sleep 0.3
move 92 82
move 122 102  # cell (5, 4)
sleep 0.3
xdotool mouseup 1
sleep 0.3
xdotool keyup Shift_L
sleep 0.3
key ctrl+z
key ctrl+y
key p 3         # a cave without a start: the beep and the message
key space 1
key F1 1
key space 1
click 250 115   # SAVE
xdotool type --delay 150 rect
sleep 0.3
key Return 1
key space 1
# Escape at SAVE's name: nothing is written.
click 250 115
xdotool type --delay 150 gone
key Escape
# A diamond not saved: leaving asks, and Escape stays in the editor.
click 262 42    # the diamond
click 162 142   # cell (7, 6)
key Escape 1
key Escape 1
# LOAD asks too: n goes on without saving; the list, narrowed by "re", then
# Down and Enter pick rect.
click 250 107
key n 1
xdotool type --delay 150 re
sleep 0.3
key Down
key Return 1
key space 1
# The whole cave on Tab, four pixels a cell: a click on cell (40, 30) brings
# it to the middle of the view; saved as jump.
key Tab 1
click 161 121
click 250 115
xdotool type --delay 150 jump
sleep 0.3
key Return 1
key space 1
key Escape 2

LEVEL="$WORK/data/custom/rect.gvc"
[ -f "$LEVEL" ] || { echo "no saved level"; cat "$WORK/game.log"; exit 1; }
# 16 header bytes, then 64 x 40 cells: rows 2..4, columns 2..5 hold rock (1).
rocks=$(od -An -v -tu1 -j16 "$LEVEL" | tr -s ' ' '\n' | grep -c '^1$')
want=0
fail=0
for y in 2 3 4; do
  for x in 2 3 4 5; do
    v=$(od -An -tu1 -j$((16 + y * 64 + x)) -N1 "$LEVEL" | tr -d ' ')
    [ "$v" = 1 ] || { echo "cell ($x, $y) is $v, not rock"; fail=1; }
    want=$((want + 1))
  done
done
[ "$rocks" = "$want" ] || { echo "$rocks rock cells, $want expected"; fail=1; }
[ -e "$WORK/data/custom/gone.gvc" ] && { echo "Escape at SAVE's name saved gone.gvc"; fail=1; }
JUMP="$WORK/data/custom/jump.gvc"
if [ ! -f "$JUMP" ]; then
  echo "no jump.gvc: the question, the pick or the overview lost the way"
  fail=1
else
  cmp -s <(tail -c +17 "$JUMP") <(tail -c +17 "$LEVEL") ||
    { echo "jump.gvc is not rect as picked (the unsaved diamond, or another level)"; fail=1; }
  view=$(od -An -td2 -j6 -N4 "$JUMP" | tr -s ' ')
  [ "$view" = " 34 25" ] || { echo "the view after the overview's click is$view, not 34 25"; fail=1; }
fi
[ $fail = 0 ] && echo "fill, undo, redo, save, a cancelled save, the question, the pick and the overview in the window"
exit $fail
