#!/bin/bash
# A start-up that fails in a window with no terminal (started from the
# desktop) also shows its reason in a message box, which stays until the
# player closes it: no game data, a picture that cannot load. Headless, or
# with GV_NO_MESSAGE_BOX=1, the program ends at once as before.
# Arguments: gravonite setup gvtool datadir. Exit 77 = skipped (see need.bash).
set -u
source "$(dirname "$0")/xvfb.bash"
GRAVONITE=$(realpath -m "$1")
DATA=$(realpath -m "$4")
need_built "$GRAVONITE" "$DATA/gfx/p_star.vgi"
# xfonts-base: the message box draws its text with the X server's fonts.
need_tools Xvfb xdotool xwininfo
WORK=$(mktemp -d /tmp/gv_message_box_XXXXXX)
XPID=
GPID=
cleanup() {
  [ -n "$GPID" ] && kill "$GPID" 2>/dev/null
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$WORK/out.txt" ] && sed 's/^/  out: /' "$WORK/out.txt"; exit 1; }
start_xvfb "$WORK" || cannot_run "Xvfb did not start: $(cat "$WORK/xvfb.log")"
unset SDL_VIDEODRIVER GV_HEADLESS GV_SCRIPT GV_DATA
unset GV_NO_MESSAGE_BOX  # need.bash sets it for every other test
export SDL_AUDIODRIVER=dummy XDG_DATA_DIRS=/nonexistent
# The box is titled "Gravonite: the start-up failed" (the game's own window
# is "Gravonite").
box() { xwininfo -root -tree 2>/dev/null | awk '/"Gravonite: the start-up failed"/ { print $1; exit }'; }

# start DIR [ARGS...]: the game in DIR with no terminal at all (as the
# desktop starts it); sets GPID.
start() {
  local dir=$1
  shift
  (cd "$dir" && exec setsid "$GRAVONITE" "$@" </dev/null >"$WORK/out.txt" 2>&1) &
  GPID=$!
}
# ends_with CODE: the game ends by itself within 10 s with that code.
ends_with() {
  for _ in $(seq 100); do kill -0 "$GPID" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$GPID" 2>/dev/null && fail "the game is still running"
  wait "$GPID"
  local rc=$?
  GPID=
  [ $rc = "$1" ] || fail "exit code $rc, expected $1"
}
# a_box_then CODE WHAT: a message box comes, stays, and the game ends with
# CODE once it is closed (Return presses its button).
a_box_then() {
  local wid=
  for _ in $(seq 100); do wid=$(box); [ -n "$wid" ] && break; sleep 0.1; done
  [ -n "$wid" ] || fail "$2: no message box came (the box needs xfonts-base on this X server)"
  sleep 1
  kill -0 "$GPID" 2>/dev/null || fail "$2: the game did not wait for the box to be closed"
  xdotool key --window "$wid" Return
  ends_with "$1"
  [ -z "$(box)" ] || fail "$2: the box stayed after the game ended"
  echo "$2: the reason in a message box, then exit code $1"
}

mkdir "$WORK/empty"
start "$WORK/empty"
a_box_then 2 "no game data"
grep -q "there is no game data in" "$WORK/out.txt" || fail "no game data: the output lost its message"

# The game's own start-up failure, on its text screen: the box shows it too.
cp -r "$DATA" "$WORK/broken"
rm "$WORK/broken/gfx/p_star.vgi"
start "$WORK/broken"
a_box_then 1 "a picture missing"
grep -q "Impossible de charger p_star.vgi" "$WORK/out.txt" || fail "the game's message is not in its output"

# Headless, or told not to: no box, the end at once.
start "$WORK/empty" --headless
ends_with 2
GV_NO_MESSAGE_BOX=1 start "$WORK/empty"
ends_with 2
[ -z "$(box)" ] || fail "a box without a window to show it in"
echo "headless or with GV_NO_MESSAGE_BOX=1: no box"
echo "PASS"
