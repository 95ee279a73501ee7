#!/bin/bash
# The window backend in a real X server (Xvfb): the picture and its 4:3
# shape, scaling when the window changes size, keys typed into the window
# (also with a French layout), a recorded session replayed headless, the
# close button, and the idle CPU use and frame pacing (printed).
# Arguments: gravonite setup gvtool datadir (unused); the test program comes
# from GV_TEST_PROGRAMS_DIR.
set -u
source "$(dirname "$0")/xvfb.bash"
DEMO="${GV_TEST_PROGRAMS_DIR:-$(dirname "$1")/tests/programs}/hostdemo"
need_tools Xvfb xdotool import convert identify setxkbmap xkbcomp
need_built "$DEMO"

WORK=$(mktemp -d)
XPID=""
DPID=""
cleanup() {
  [ -n "$DPID" ] && kill "$DPID" 2>/dev/null
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$WORK/out.txt" ] && sed 's/^/  out: /' "$WORK/out.txt"; exit 1; }

start_xvfb "$WORK" || cannot_run "Xvfb did not start or does not answer: $(cat "$WORK/xvfb.log")"
export SDL_AUDIODRIVER=dummy
# In the sanitizer build: the system's GL driver keeps memory to the end; that
# is not ours to report (the headless tests check the host for leaks).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
unset SDL_VIDEODRIVER GV_HEADLESS GV_SCRIPT

# Starts the demo in a window; sets DPID and WIN.
start_demo() {
  : >"$WORK/out.txt"
  (cd "$WORK" && exec "$DEMO" "$@" >"$WORK/out.txt" 2>"$WORK/err.txt") &
  DPID=$!
  WIN=""
  for _ in $(seq 200); do
    WIN=$(xdotool search --pid $DPID 2>/dev/null | tail -1)
    [ -n "$WIN" ] && grep -q "ready" "$WORK/out.txt" && break
    sleep 0.05
  done
  [ -n "$WIN" ] || fail "no window for the demo ($(cat "$WORK/err.txt"))"
  grep -q "ready" "$WORK/out.txt" || fail "the demo did not finish its fade"
  sleep 0.3
}
wait_demo() {  # expected exit code
  for _ in $(seq 100); do kill -0 $DPID 2>/dev/null || break; sleep 0.05; done
  wait $DPID
  local rc=$?
  DPID=""
  [ $rc -eq $1 ] || fail "exit code $rc, expected $1 ($(cat "$WORK/err.txt"))"
}
pixel() {  # file x y -> "r,g,b"
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}
c8() { echo $((($1 * 255 + 31) / 63)); }
bar() {  # colour of bar i after the fade
  echo "$(c8 $((4 * $1))),$(c8 $((63 - 4 * $1))),$(c8 $((32 + $1)))"
}

# --- the picture at 4:3, scaled to the window
start_demo
timeout 20 import -window "$WIN" "$WORK/shot.png" || fail "no screenshot"
read -r W H < <(identify -format "%w %h" "$WORK/shot.png")
[ $((W * 3)) -eq $((H * 4)) ] || fail "the window is ${W}x${H}, not 4:3"
for i in 0 7 15; do
  x=$((i * W / 16 + W / 32))
  got=$(pixel "$WORK/shot.png" $x $((H / 2)))
  [ "$got" = "$(bar $i)" ] || fail "bar $i at x=$x is $got, expected $(bar $i)"
done
echo "window ${W}x${H}: bars as drawn"

# A wider window: the picture stays 4:3, centred between black bands.
xdotool windowsize "$WIN" 1000 600
sleep 0.5
timeout 20 import -window "$WIN" "$WORK/wide.png"
read -r W H < <(identify -format "%w %h" "$WORK/wide.png")
[ "$W $H" = "1000 600" ] || fail "the window did not take the new size (${W}x${H})"
[ "$(pixel "$WORK/wide.png" 50 300)" = "0,0,0" ] || fail "no black band on the left"
[ "$(pixel "$WORK/wide.png" 950 300)" = "0,0,0" ] || fail "no black band on the right"
[ "$(pixel "$WORK/wide.png" 110 300)" = "$(bar 0)" ] || fail "the picture does not start at x=100"
[ "$(pixel "$WORK/wide.png" 890 300)" = "$(bar 15)" ] || fail "the picture does not end at x=900"
echo "wide window: 800x600 picture centred"

# --- keys typed into the window, the pointer moved over it, then Escape.
# The window is 1000 x 600 now: the picture spans x 100..899, so its corners
# and centre are the driver's (0, 0), (639, 199) and (320, 100).
xdotool key --window "$WIN" a shift+b Up F1 KP_Add
xdotool mousemove --window "$WIN" 100 0
sleep 0.2
xdotool mousemove --window "$WIN" 899 599
sleep 0.2
xdotool mousemove --window "$WIN" 20 300
sleep 0.2
xdotool mousemove --window "$WIN" 500 300 click 3
sleep 0.3
xdotool key --window "$WIN" Escape
wait_demo 0
for k in 1E61 3042 4800 3B00 4E2B 011B; do
  grep -q "key $k" "$WORK/out.txt" || fail "key $k did not arrive"
done
echo "keys: a B Up F1 kp+ Esc arrive with their codes"
for m in "0 0 0" "639 199 0" "0 100 0" "320 100 2" "320 100 0"; do
  grep -q "mouse $m " "$WORK/out.txt" || fail "the pointer did not give \"mouse $m\""
done
echo "mouse: window positions map onto 640 x 200, clamped at the picture's edges"

# --- a French layout types é and ç
# (Some X servers accept the layout but keep their keymap: check it took.)
if setxkbmap -display "$DISPLAY" fr 2>/dev/null && xkbcomp "$DISPLAY" - 2>/dev/null | grep -q eacute; then
  start_demo
  xdotool key --window "$WIN" eacute ccedilla egrave agrave
  sleep 0.3
  xdotool key --window "$WIN" Escape
  wait_demo 0
  for k in 0382 0A87 088A 0B85; do
    grep -q "key $k" "$WORK/out.txt" || fail "French key $k did not arrive"
  done
  echo "French layout: é ç è à give 0382 0A87 088A 0B85"
  setxkbmap -display "$DISPLAY" us
else
  leave_out "this X server keeps its US keymap (setxkbmap fr did not take): the French layout (host_sdl_keys_test checks the French keys)"
fi

# --- a recorded session replays the same, headless
start_demo --record rec.gvs
xdotool mousemove --window "$WIN" 480 360 click 1
xdotool key --window "$WIN" h i
sleep 0.3
xdotool key --window "$WIN" Escape
wait_demo 0
cp "$WORK/out.txt" "$WORK/live.txt"
(cd "$WORK" && "$DEMO" --headless --script rec.gvs >"$WORK/replay.txt" 2>"$WORK/err.txt")
rc=$?
[ $rc -eq 0 ] || fail "the replay ended with $rc: $(cat "$WORK/err.txt")"
diff "$WORK/live.txt" "$WORK/replay.txt" >/dev/null || {
  diff "$WORK/live.txt" "$WORK/replay.txt"
  fail "the replay differs from the session"
}
grep -q "key 2368" "$WORK/live.txt" || fail "the recorded session lost its keys"
echo "record: the session replays headless line for line ($(grep -c '^@' "$WORK/rec.gvs") events)"

# --- the close button goes to the program's close handler; without one the
# program ends with exit code 1. The window manager's close request is sent
# the way a window manager sends it (WM_DELETE_WINDOW), through libX11.
close_window() {
  python3 - "$1" <<'PY'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("l", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("cm", ClientMessage), ("pad", ctypes.c_long * 24)]
d = x.XOpenDisplay(None)
e = Event()
e.cm.type = 33
e.cm.window = int(sys.argv[1])
e.cm.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
e.cm.format = 32
e.cm.l[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(d, e.cm.window, 0, 0, ctypes.byref(e))
x.XFlush(d)
PY
}
if command -v python3 >/dev/null; then
  start_demo --record close.gvs -- close
  close_window "$WIN"
  wait_demo 5
  grep -q closed "$WORK/out.txt" || fail "the close handler did not run"
  (cd "$WORK" && "$DEMO" --headless --script close.gvs -- close >"$WORK/replay.txt" 2>&1)
  rc=$?
  [ $rc -eq 5 ] || fail "the replayed close ended with $rc, not 5"
  start_demo
  close_window "$WIN"
  wait_demo 1
  echo "close: the handler runs (also in the replay); without one the program ends with 1"
else
  leave_out "no python3 to send the close request: the close button"
fi

# --- idle CPU use of a program waiting for a key, and the frame pacing
start_demo
T0=$(awk '{print $14 + $15}' /proc/$DPID/stat)
sleep 5
T1=$(awk '{print $14 + $15}' /proc/$DPID/stat)
HZ=$(getconf CLK_TCK)
xdotool key --window "$WIN" Escape
wait_demo 0
PCT=$(( (T1 - T0) * 10000 / (5 * HZ) ))
echo "idle: $((PCT / 100)).$(printf %02d $((PCT % 100)))% of one core"
[ $PCT -lt 500 ] || fail "an idle program uses $((PCT / 100))% of a core (limit 5%)"

(cd "$WORK" && "$DEMO" -- pace 700 >"$WORK/pace.txt" 2>&1) || fail "pace run failed"
grep '^pace' "$WORK/pace.txt"
# Never faster than 70 a second; the typical wait within a millisecond of
# 1/70 s. (A machine busy elsewhere may make a wait late: the next ones then
# return at once until the waits are on time again, up to a quarter second.)
RATE=$(sed -n 's/.*rate=\([0-9.]*\).*/\1/p' "$WORK/pace.txt")
MEDIAN=$(sed -n 's/.*median=\([0-9.]*\)ms.*/\1/p' "$WORK/pace.txt")
awk -v r="$RATE" 'BEGIN { exit !(r > 50.0 && r < 70.5) }' || fail "retrace rate $RATE/s"
awk -v m="$MEDIAN" 'BEGIN { exit !(m < 1.0) }' || fail "retrace waits typically off by $MEDIAN ms"
echo "PASS"
