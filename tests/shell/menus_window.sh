#!/bin/bash
# The menus in a real window: the game runs under Xvfb with the shipped data,
# keys are typed into its window with xdotool, the screen is captured, and the
# exit dialogue's "Je pars!!!" must end the program with code 1.
# Arguments: gravonite setup gvtool datadir. Exit 77 = skipped (see need.bash).
set -u
source "$(dirname "$0")/xvfb.bash"
GRAVONITE=$1
DATA=$4
need_tools Xvfb xdotool import convert
need_built "$GRAVONITE" "$DATA/gfx/p_menu.vgi"

window_session menus_window

start_xvfb "$WORK" || cannot_run "Xvfb did not start: $(cat "$WORK/xvfb.log")"
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy

start_game_window

# The screen has settled when two captures a moment apart are alike. The
# keys go in only then: a game slowed down by a busy machine must not get a
# key while it is still fading, which it would throw away.
settle() {  # at least this many seconds
  sleep "${1:-0.4}"
  local prev="" sig
  for _ in $(seq 60); do
    kill -0 "$GPID" 2>/dev/null || return 0
    # A window that goes away under it sends import to asking for a click on
    # one, which never comes: the time limit ends that.
    timeout 10 import -window "$WID" "$WORK/settle.png" 2>/dev/null || return 0
    sig=$(convert "$WORK/settle.png" rgb:- 2>/dev/null | md5sum)
    # (a black screen is a fade between two pictures, not a settled one)
    if [ "$sig" = "$prev" ] && awk -v l="$(lit settle)" 'BEGIN { exit !(l > 0.002) }'; then
      return 0
    fi
    prev=$sig
    sleep 0.25
  done
  return 0  # something keeps moving (a blinking cursor): go on
}
press() {  # key, then seconds to let the screen settle
  xdotool key --clearmodifiers "$1"
  settle "${2:-0.4}"
}
shot() {
  timeout 20 import -window "$WID" "$WORK/$1.png"
}
# Fraction of the window that is not black.
lit() {
  convert "$WORK/$1.png" -colorspace gray -threshold 2% -format '%[fx:mean]' info:
}

settle 2.5  # the fade-in of the menu picture
shot menu
# The introduction: the team picture, the text, back to the menu with a fade.
press Return 2
shot team
press space 2.5
shot intro
press space 3
# "<Jouer>", "<Autre niveau>": a level that does not exist, then back.
press Down; press Down; press Return 0.8
shot play
press Return 0.8
xdotool type --delay 60 absent
settle 0.3
press Return 0.6
shot custom_missing
press space 0.6
press Escape 0.8
press Up; press Up
# "<Options>", the sound switched off, back with Escape.
press Down; press Down; press Down; press Return 1
shot options
press Return 0.6
shot options_sound_off
press Escape 1
# The exit dialogue, "Je reste!!!", and again, "Je pars!!!".
press Escape 1
shot bye
press Return 1
press Escape 1
# Alt+X is no letter (2D00h, whatever text the window reports for it): the
# dialogue ignores it, where the letter x would end the game.
press alt+x 1
kill -0 "$GPID" 2>/dev/null || { echo "Alt+X in the exit dialogue ended the game"; exit 1; }
press Down
# "Je pars!!!": the game fades out and closes its window, so nothing waits for
# the screen to settle.
xdotool key --clearmodifiers Return
for _ in $(seq 150); do kill -0 "$GPID" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$GPID" 2>/dev/null; then
  echo "the game did not end after \"Je pars!!!\""
  exit 1
fi
wait "$GPID"
CODE=$?
GPID=

fail=0
[ "$CODE" = 1 ] || { echo "exit code $CODE, expected 1"; fail=1; }
for s in menu team intro play custom_missing options options_sound_off bye; do
  [ -f "$WORK/$s.png" ] || { echo "no screenshot $s"; fail=1; continue; }
  l=$(lit "$s")
  awk -v l="$l" 'BEGIN { exit !(l > 0.002) }' || { echo "screenshot $s is black ($l)"; fail=1; }
done
# Switching the sound off changes "Son ON" into "Son OFF" and nothing else.
if [ -f "$WORK/options.png" ] && [ -f "$WORK/options_sound_off.png" ]; then
  d=$(compare -metric AE "$WORK/options.png" "$WORK/options_sound_off.png" null: 2>&1 | cut -d' ' -f1)
  [ "${d%.*}" -gt 0 ] 2>/dev/null || { echo "the options screen did not change ($d)"; fail=1; }
fi
if [ $fail != 0 ]; then
  mkdir -p /tmp/gv_menus_window_failed && cp "$WORK"/*.png "$WORK"/*.log /tmp/gv_menus_window_failed/ 2>/dev/null
  echo "screenshots kept in /tmp/gv_menus_window_failed"
  exit 1
fi
echo "menus in the window: ok"
