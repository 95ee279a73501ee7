#!/bin/bash
# The level editor on a French keyboard in a real window: the game runs under
# Xvfb with the layout set to fr and xdotool types by keysym, so each key is
# the one a French keyboard has it on. Ctrl+Z (the key labelled Z, where a US
# keyboard has W) undoes a painted rock; the top-row key of 8, unshifted
# (it types _), scrolls the view up by five; ¨ then Space types ¨ itself,
# here in the name the level is saved under.
# Arguments: gravonite setup gvtool datadir. Exit 77 = skipped.
set -u
source "$(dirname "$0")/xvfb.bash"
source "$(dirname "$0")/need.bash"
GRAVONITE=$1
DATA=$4
need_tools Xvfb xdotool setxkbmap od
need_built "$GRAVONITE" "$DATA/gfx/p_menu.vgi"

window_session editor_layout_window

start_xvfb "$WORK" || cannot_run "Xvfb did not start: $(cat "$WORK/xvfb.log")"
setxkbmap -layout fr || cannot_run "setxkbmap cannot set the French layout"
unset SDL_VIDEODRIVER XMODIFIERS
export SDL_AUDIODRIVER=dummy

start_game_window
read -r W H < <(xdotool getwindowgeometry "$WID" | awk '/Geometry/ { split($2, g, "x"); print g[1], g[2] }')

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
  xdotool key --clearmodifiers --delay 120 "$@"
  sleep "${PAUSE:-0.5}"
}

sleep 2.5
key Down
PAUSE=3 key Return  # the editor, after its fade
click 262 2         # the rock
click 62 62         # cell (2, 2)
click 62 102        # cell (2, 4)
key ctrl+z          # takes back the second rock only
key underscore      # the 8 key of the top row: the view goes up by five
click 250 115       # SAVE: ¨ Space then "x"
PAUSE=0.3 key dead_diaeresis space x
key Return
key space
key Escape
PAUSE=1 key n

LEVEL=$(ls "$WORK"/data/custom/*x.gvc 2>/dev/null | grep -v duo | head -1)
fail=0
if [ "$(basename "$LEVEL" 2>/dev/null)" != "¨x.gvc" ]; then
  echo "the saved level is \"$(basename "$LEVEL" 2>/dev/null)\", not \"¨x.gvc\": ¨ then Space did not type ¨"
  ls "$WORK/data/custom"
  cat "$WORK/game.log"
  exit 1
fi
cell() { od -An -tu1 -j$((16 + $2 * 64 + $1)) -N1 "$LEVEL" | tr -d ' '; }
word() { od -An -td2 -j"$1" -N2 "$LEVEL" | tr -d ' '; }
[ "$(cell 2 2)" = 1 ] || { echo "cell (2, 2) is $(cell 2 2), not the rock"; fail=1; }
[ "$(cell 2 4)" = 2 ] || { echo "cell (2, 4) is $(cell 2 4): Ctrl+Z on the key labelled Z did not undo"; fail=1; }
[ "$(word 8)" = -6 ] || { echo "the view's row is $(word 8), not -6: the unshifted 8 key did not scroll"; fail=1; }
[ $fail = 0 ] && echo "Ctrl+Z, the 8 key and ¨ Space on a French keyboard: ok"
exit $fail
