#!/bin/bash
# The game in a real window under Xvfb: from the shipped data directory to the
# menu picture, then the user closing the window (the close button's
# WM_DELETE_WINDOW message, sent as a window manager would), which ends the game
# through the orderly shutdown with code 1. Args: gravonite setup gvtool
# datadir. Exit 77: skipped (see need.bash).
set -u
source "$(dirname "$0")/xvfb.bash"
need_built "$1" "$4/gfx/p_star.vgi"
GRAVONITE=$(realpath -m "$1")
DATA=$(realpath -m "$4")
need_tools Xvfb xdotool import convert python3

work=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -f "$work/out.txt" ] && cat "$work/out.txt"
  exit 1
}
cp -r "$DATA"/. "$work"/

start_xvfb "$work" || cannot_run "Xvfb did not start: $(cat "$work/xvfb.log")"
xvfb_pid=$XPID

(cd "$work" && SDL_AUDIODRIVER=dummy exec "$GRAVONITE") >"$work/out.txt" 2>&1 &
game_pid=$!
win=$(window_of "$game_pid")
[ -n "$win" ] || fail "no window"

# The start-up, the fade-in of the menu picture (64 frames), then the menu:
# look until the window shows the picture (a sanitizer build on a busy machine
# takes a while). The text screen has at most 16 colours, the picture many more.
colours=0
for _ in $(seq 1 60); do
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its menu"
  if timeout 10 import -window "$win" "$work/shot.png" 2>/dev/null; then
    colours=$(convert "$work/shot.png" -format %k info:)
    [ "$colours" -gt 32 ] && break
  fi
  sleep 0.5
done
[ "$colours" -gt 32 ] || fail "the window shows $colours colours, not the menu picture"
# Let the fade finish before closing.
sleep 1

# The close button: what a window manager sends to the window.
python3 - "$win" <<'PY' || fail "cannot send the close message"
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("l", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                         ctypes.POINTER(Event)]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
d = x.XOpenDisplay(None)
if not d:
    sys.exit("no display")
win = int(sys.argv[1])
ev = Event()
ev.xclient.type = 33  # ClientMessage
ev.xclient.window = win
ev.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
ev.xclient.format = 32
ev.xclient.l[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(d, win, 0, 0, ctypes.byref(ev))
x.XFlush(d)
x.XCloseDisplay(d)
PY
code=
for _ in $(seq 1 50); do
  if ! kill -0 "$game_pid" 2>/dev/null; then
    wait "$game_pid"
    code=$?
    break
  fi
  sleep 0.1
done
[ -n "$code" ] || fail "the game did not end when closed"
game_pid=
[ "$code" -eq 1 ] || fail "closing ended with code $code, not 1"
grep -q "Chargement" "$work/out.txt" || fail "no start-up messages in the terminal"
echo "ok: menu shown ($colours colours), closed with code 1"
