# Shared by the window tests (sourced, not run): an X server of their own and
# the window of a program started in it.
source "$(dirname "${BASH_SOURCE[0]}")/need.bash"

# start_xvfb DIR: starts Xvfb on a display number it picks itself
# (-displayfd), sets XPID and exports DISPLAY. Returns 1 when the server did
# not start or does not answer; DIR/xvfb.log then says why.
# -noreset: by default the server resets whenever its last client leaves, and
# a program connecting during the reset is refused (then SDL would look for
# another way to draw). Ready means a client got an answer, not just a socket.
start_xvfb() {
  local dir=$1
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  XPID=$!
  for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
  [ -s "$dir/display" ] || return 1
  export DISPLAY=":$(tr -d '[:space:]' <"$dir/display")"
  for _ in $(seq 100); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  return 1
}

# window_of PID: prints the first window of that process, waiting up to 10 s
# for it; prints nothing when none came.
window_of() {
  local wid
  for _ in $(seq 100); do
    wid=$(xdotool search --pid "$1" 2>/dev/null | head -1)
    [ -n "$wid" ] && { echo "$wid"; return 0; }
    sleep 0.1
  done
  return 1
}

# window_session NAME: the scratch directory of a window test, $WORK, with
# $WORK/data a copy of $DATA using the text main menu (its items reached by
# their order) and no start-up key wait. At the end the game ($GPID) and the X
# server ($XPID) are stopped and $WORK removed (kept with GV_KEEP_TEMP=1).
window_session() {
  WORK=$(mktemp -d "/tmp/gv_$1_XXXXXX")
  XPID=
  GPID=
  trap window_session_end EXIT
  cp -r "$DATA"/. "$WORK/data"
  sed -i 's/^Menu_type .*/Menu_type old/' "$WORK/data/game.cfg"
  grep -q '^No_startup_waitkey' "$WORK/data/game.cfg" ||
    echo No_startup_waitkey >>"$WORK/data/game.cfg"
}
window_session_end() {
  [ -n "$GPID" ] && kill "$GPID" 2>/dev/null
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null
  if [ "${GV_KEEP_TEMP:-0}" = 1 ]; then echo "kept $WORK"; else rm -rf "$WORK"; fi
}

# start_game_window ARGS...: the game ($GRAVONITE) on the session's data in a
# window of the test's display, its output in $WORK/game.log: sets GPID and
# WID (the test fails when no window comes) and gives the window the focus.
start_game_window() {
  "$GRAVONITE" --data "$WORK/data" "$@" >"$WORK/game.log" 2>&1 &
  GPID=$!
  WID=$(window_of "$GPID")
  [ -n "$WID" ] || { echo "the game opened no window"; cat "$WORK/game.log"; exit 1; }
  timeout 10 xdotool windowfocus --sync "$WID" 2>/dev/null || true
}
