#!/bin/bash
# setup in a real window: started without a terminal it opens one under Xvfb,
# and the keys typed into it with xdotool are the physical keys of the PC
# keyboard (the keypad's arrows, F3 with and without Shift, Home, keypad
# minus, Alt+1), written to keyboard.dat as their scan codes.
# Arguments: gravonite setup gvtool datadir. Exit 77 = skipped (see need.bash).
set -u
source "$(dirname "$0")/xvfb.bash"
SETUP=$2
need_tools Xvfb xdotool
need_built "$SETUP"

WORK=$(mktemp -d /tmp/gv_setup_window_XXXXXX)
XPID=
SPID=
cleanup() {
  [ -n "$SPID" ] && kill "$SPID" 2>/dev/null
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null
  [ "${GV_KEEP_TEMP:-0}" = 1 ] && echo "kept $WORK" || rm -rf "$WORK"
}
trap cleanup EXIT

start_xvfb "$WORK" || cannot_run "Xvfb did not start: $(cat "$WORK/xvfb.log")"
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy

# Standard input is no terminal, so setup draws its text screen in a window.
(cd "$WORK" && exec "$SETUP" </dev/null >"$WORK/setup.log" 2>&1) &
SPID=$!
WID=$(window_of "$SPID")
[ -n "$WID" ] || { echo "setup opened no window"; cat "$WORK/setup.log"; exit 1; }
timeout 10 xdotool windowfocus --sync "$WID" 2>/dev/null || true
sleep 1

# The first screen, then the eight questions. The grey Up after the keypad's
# is the same key and is asked again, so are Shift+F3 and Alt+1 (numbers of
# the BIOS's own, even though X reports the text "1" for Alt+1) and Escape.
# Then the summary and the last screen.
for k in space KP_Up Up KP_Down a shift+F3 F3 Home KP_Subtract alt+1 Escape 9 Tab Return Return; do
  xdotool key --clearmodifiers "$k"
  sleep 0.3
done
for _ in $(seq 100); do kill -0 "$SPID" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$SPID" 2>/dev/null; then
  echo "setup did not end"
  exit 1
fi
wait "$SPID"
CODE=$?
SPID=

fail=0
[ "$CODE" = 0 ] || { echo "exit code $CODE, expected 0"; fail=1; }
grep -q -- '---Bye!---' "$WORK/setup.log" || { echo "no ---Bye!--- on the output"; fail=1; }
bytes=$(od -An -tu1 "$WORK/keyboard.dat" 2>/dev/null | tr -s ' ')
[ "$bytes" = " 72 80 30 61 71 74 10 15" ] || { echo "keyboard.dat holds \"$bytes\""; fail=1; }
if [ $fail != 0 ]; then
  cat "$WORK/setup.log"
  exit 1
fi
echo "setup in a window: ok"
