#!/bin/bash
# Dead keys in a real window on a French keyboard: the game runs under Xvfb
# with the layout set to fr, xdotool types ^ e, ¨ i, ^ space and ^ q into the
# "Autre niveau" prompt, and the recorded session must hold what a French
# keyboard driver types (ê, ï, ^, then ^ and q); a lone ^ in the exit dialogue
# types nothing, so the dialogue stays up and "Je pars!!!" still ends the game.
# Arguments: gravonite setup gvtool datadir. Exit 77 = skipped.
set -u
source "$(dirname "$0")/xvfb.bash"
source "$(dirname "$0")/need.bash"
GRAVONITE=$1
DATA=$4
need_tools Xvfb xdotool setxkbmap
need_built "$GRAVONITE" "$DATA/gfx/p_menu.vgi"

window_session dead_keys_window

start_xvfb "$WORK" || cannot_run "Xvfb did not start: $(cat "$WORK/xvfb.log")"
setxkbmap -layout fr || cannot_run "setxkbmap cannot set the French layout"
unset SDL_VIDEODRIVER XMODIFIERS
export SDL_AUDIODRIVER=dummy

start_game_window --record "$WORK/session.txt"

# The game takes its keys once a frame; a pause after each is plenty.
key() {
  xdotool key --clearmodifiers --delay 120 "$@"
  sleep "${PAUSE:-0.6}"
}
sleep 2.5  # the fade-in of the menu picture
# "<Jouer>", "<Autre niveau>", the name typed with dead keys.
key Down; key Down; key Return; key Return
PAUSE=0.3 key dead_circumflex e dead_diaeresis i dead_circumflex space dead_circumflex q
key Return; key space; key Escape; key Up; key Up
# The exit dialogue: a lone dead key is no character, so it does not end it.
key Escape
PAUSE=1 key dead_circumflex
kill -0 "$GPID" 2>/dev/null || { echo "a lone dead key in the exit dialogue ended the game"; exit 1; }
key Down
xdotool key --clearmodifiers Return
for _ in $(seq 150); do kill -0 "$GPID" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$GPID" 2>/dev/null; then
  echo "the game did not end after \"Je pars!!!\": the dead key ended the exit dialogue"
  exit 1
fi
wait "$GPID"
CODE=$?
GPID=

fail=0
[ "$CODE" = 1 ] || { echo "exit code $CODE, expected 1"; fail=1; }
# The presses of the typing, with the characters the keyboard gave them.
# (the [ key of a US keyboard is AZERTY's ^ ¨ key; A is where Q is)
presses=$(grep -oE 'press (lbracket|e|i|space|a)( [^ ]+)+$' "$WORK/session.txt" |
  grep -v ' 0x20$' | tr '\n' '|')
expected='press lbracket ""|press e 0x88|press lbracket ""|press i 0x8b|press lbracket ""|'
expected+='press space 0x5e|press lbracket ""|press a 0x5e 0x71|press lbracket ""|'
if [ "$presses" != "$expected" ]; then
  echo "typed:    $presses"
  echo "expected: $expected"
  fail=1
fi
if [ $fail != 0 ]; then
  cat "$WORK/game.log"
  mkdir -p /tmp/gv_dead_keys_window_failed && cp "$WORK"/session.txt "$WORK"/*.log /tmp/gv_dead_keys_window_failed/ 2>/dev/null
  echo "the session is kept in /tmp/gv_dead_keys_window_failed"
  exit 1
fi
echo "dead keys in the window: ok"
