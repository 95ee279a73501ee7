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
