#!/bin/bash
# The window keeps the game's time with a renderer that draws on the
# processor: a game scrolling along a long corridor in a real X server
# (Xvfb, its OpenGL on llvmpipe with one thread) runs 1400 frames in 20.0 s
# (± 1 %, the wall clock between two screenshots the script takes at known
# frames), and the process uses little of a core walking and standing still.
# A second run through the GPU path (--render sharp, llvmpipe with 15
# threads) holds the same time and reaches the same picture at the same frame;
# a third, that path with one thread (a present takes most of a frame),
# holds the time too by leaving presents out.
# Before them, the input latency: from a key press reaching the X server to
# the first changed pixel in the window, its median at most 2 frames; and the
# look: the processor's integer path shows what the renderer's sharp path
# shows (within rounding), nearest does not.
# Arguments: gravonite setup gvtool datadir. Exit 77 = skipped (see need.bash).
set -u
source "$(dirname "$0")/xvfb.bash"
GRAVONITE=$1
DATA=$4
DEMO="${GV_TEST_PROGRAMS_DIR:-$(dirname "$1")/tests/programs}/hostdemo"
need_tools Xvfb xdotool
need_built "$GRAVONITE" "$DATA/game.cfg" "$DEMO"

# Generous limits, far above what the processor path costs (a few per cent)
# and below what the two-pass path costs with one renderer thread.
IDLE_LIMIT=15  # per cent of one core, standing still in the game
WALK_LIMIT=35  # walking, the view scrolling
LATENCY_LIMIT=28.6  # ms, the median: two frames
# The sanitizer build is many times slower: its figures are printed, not held.
LIMITS=1
[ "${GV_SANITIZED:-0}" = 1 ] && { LIMITS=0; echo "sanitizer build: CPU use and latency not held to limits"; }
within() { [ $LIMITS = 0 ] || awk -v v="$1" -v l="$2" 'BEGIN { exit !(v <= l) }'; }

WORK=$(mktemp -d /tmp/gv_pacing_window_XXXXXX)
XPID=
GPID=
cleanup() {
  [ -n "$GPID" ] && kill "$GPID" 2>/dev/null
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null
  [ "${GV_KEEP_TEMP:-0}" = 1 ] && echo "kept $WORK" || rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$WORK/err.txt" ] && sed 's/^/  err: /' "$WORK/err.txt"; exit 1; }

cp -r "$DATA"/. "$WORK/data"

# A corridor 250 cells long with the player at its left end; dirt, walls
# and diamonds above and below it scroll by. The exit at the far end stays
# shut (one diamond is wanted, none can be reached).
byte() { printf "\\x$(printf %02x "$1")"; }
word() { byte $(($1 & 255)); byte $(($1 >> 8)); }
cell() {
  case $1 in
    '#') byte 12 ;; ':') byte 2 ;; 'd') byte 9 ;; '1') byte 6 ;; 'E') byte 8 ;; *) byte 4 ;;
  esac
}
row() {  # pattern: steel at both ends, the pattern repeated between
  local line="#" i
  while [ ${#line} -lt 249 ]; do line+=$1; done
  line="${line:0:249}#"
  for ((i = 0; i < 250; i++)); do cell "${line:i:1}"; done
}
{
  word 0; word 250; word 7; word 0; word 0; word 1; word 0; word 0
  row '#'; row ':#::'; row '::#:'
  cell '#'; cell 1; row '.' | head -c 246; cell E; cell '#'
  row 'd:#:'; row '#d:d'; row '#'
} >"$WORK/data/custom/long.gvc"
[ "$(stat -c %s "$WORK/data/custom/long.gvc")" = 1766 ] || fail "the level file came out wrong"

# From the title to the custom level (down twice to "<Jouer>", "<Autre
# niveau>"), its name, then 1400 frames walking right and 350 standing.
key() { echo "@+${2:-40} press $1"; echo "@+3 release $1"; }
{
  key down 150; key down; key enter; key enter 60
  echo '@+40 type "long"'; key enter; key space 60
  echo "@+100 shot $WORK/a.png"; echo "@+0 press right"
  echo "@+1400 shot $WORK/b.png"; echo "@+0 release right"
  echo "@+70 shot $WORK/c.png"; echo "@+350 shot $WORK/d.png"
  echo "@+10 quit"
} >"$WORK/walk.gvs"

start_xvfb "$WORK" || cannot_run "Xvfb did not start or does not answer: $(cat "$WORK/xvfb.log")"
unset SDL_VIDEODRIVER GV_HEADLESS GV_SCRIPT GV_RENDER GV_SCALE
export SDL_AUDIODRIVER=dummy GV_STATS=1

# --- input latency: the test program waits for the retrace in its loop, as
# the game does, and turns a bar white or black at every key.
if ! python3 -c 'import ctypes; ctypes.cdll.LoadLibrary("libXtst.so.6")' 2>/dev/null; then
  leave_out "no python3 with libXtst to press keys and time them: the input latency"
else
  LP_NUM_THREADS=1 "$DEMO" -- retrace flash >"$WORK/demo.txt" 2>"$WORK/err.txt" &
  GPID=$!
  for _ in $(seq 200); do grep -q ready "$WORK/demo.txt" && break; sleep 0.05; done
  WIN=$(window_of "$GPID" | tail -1)
  [ -n "$WIN" ] || fail "no window for the test program"
  sleep 0.3
  LAT=$(python3 "$(dirname "$0")/key_latency.py" "$WIN" 10 300 40) || fail "latency: $LAT"
  kill "$GPID"
  wait "$GPID" 2>/dev/null
  GPID=
  echo "$LAT"
  MED=$(sed -n 's/.*median=\([0-9.]*\).*/\1/p' <<<"$LAT")
  within "$MED" $LATENCY_LIMIT ||
    fail "the median latency is $MED ms (limit $LATENCY_LIMIT ms, two frames)"
fi

# --- the look of each path, on the text screen (640 x 200 into 960 x 720:
# fractions both ways, so the sharp look blends edges).
if ! command -v import >/dev/null || ! command -v compare >/dev/null; then
  leave_out "no ImageMagick (import, compare): the look of the render paths"
else
  for path in sharp integer nearest; do
    "$DEMO" --render $path -- text >"$WORK/demo.txt" 2>"$WORK/err.txt" &
    GPID=$!
    for _ in $(seq 200); do grep -q ready "$WORK/demo.txt" && break; sleep 0.05; done
    WIN=$(window_of "$GPID" | tail -1)
    [ -n "$WIN" ] || fail "no window for the test program"
    sleep 0.5
    timeout 20 import -window "$WIN" "$WORK/look_$path.png" || fail "no screenshot of $path"
    kill "$GPID"
    wait "$GPID" 2>/dev/null
    GPID=
  done
  differ() { compare -metric AE -fuzz "$3" "$WORK/look_$1.png" "$WORK/look_$2.png" null: 2>&1; }
  [ "$(differ sharp integer 1%)" = 0 ] ||
    fail "integer differs from sharp in $(differ sharp integer 1%) pixels"
  [ "$(differ sharp nearest 1%)" != 0 ] || fail "nearest looks like sharp: no blended edges?"
  echo "look: integer as sharp ($(differ sharp integer 0) pixels off by rounding), nearest not"
fi

HZ=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null; }
# run NAME ENV... -- ARGS...: plays the script; sets WALK_S, WALK_CPU, IDLE_CPU
# (per cent of one core) and STATS (the last statistics line).
run() {
  local name=$1 envs=() args=() f
  shift
  while [ "$1" != -- ]; do envs+=("$1"); shift; done
  shift
  args=("$@")
  rm -f "$WORK"/[abcd].png
  env "${envs[@]}" "$GRAVONITE" "${args[@]}" --data "$WORK/data" --script "$WORK/walk.gvs" \
    >"$WORK/out.txt" 2>"$WORK/err.txt" &
  GPID=$!
  declare -A ticks
  for f in a b c d; do
    for _ in $(seq 6000); do
      [ -f "$WORK/$f.png" ] && break
      kill -0 "$GPID" 2>/dev/null || break
      sleep 0.01
    done
    ticks[$f]=$(cpu_ticks "$GPID")
  done
  wait "$GPID"
  local rc=$?
  GPID=
  [ $rc = 4 ] || fail "$name: exit code $rc, expected 4 (the script's quit)"
  for f in a b c d; do [ -f "$WORK/$f.png" ] || fail "$name: no screenshot $f"; done
  cp "$WORK/b.png" "$WORK/$name.b.png"
  read -r WALK_S WALK_CPU IDLE_CPU < <(awk -v a="$(stat -c %.9Y "$WORK/a.png")" \
    -v b="$(stat -c %.9Y "$WORK/b.png")" -v c="$(stat -c %.9Y "$WORK/c.png")" \
    -v d="$(stat -c %.9Y "$WORK/d.png")" -v ta="${ticks[a]}" -v tb="${ticks[b]}" \
    -v tc="${ticks[c]}" -v td="${ticks[d]}" -v hz="$HZ" \
    'BEGIN { printf "%.3f %.1f %.1f\n", b - a, 100 * (tb - ta) / hz / (b - a), 100 * (td - tc) / hz / (d - c) }')
  STATS=$(grep '^gv stats: .*frames=' "$WORK/err.txt" | tail -1)
  echo "$name: 1400 frames in ${WALK_S} s; walking ${WALK_CPU}% of a core, standing ${IDLE_CPU}%"
  echo "  $STATS"
  awk -v s="$WALK_S" 'BEGIN { exit !(s >= 19.8 && s <= 20.2) }' ||
    fail "$name: 1400 frames took $WALK_S s, not 20.0 s (± 1 %)"
}
frames_of() { sed -n 's/.* frames=\([0-9]*\).*/\1/p' <<<"$1"; }
path_of() { sed -n 's/.*path=\([a-z]*\).*/\1/p' <<<"$1"; }

run slow LP_NUM_THREADS=1 --
SLOW_STATS=$STATS
case $(path_of "$STATS") in
  integer | nearest) ;;
  *) fail "with a renderer that draws on the processor the path is $(path_of "$STATS")" ;;
esac
within "$WALK_CPU" $WALK_LIMIT ||
  fail "walking uses $WALK_CPU% of a core (limit $WALK_LIMIT%)"
within "$IDLE_CPU" $IDLE_LIMIT ||
  fail "standing still uses $IDLE_CPU% of a core (limit $IDLE_LIMIT%)"

run sharp LP_NUM_THREADS=15 -- --render sharp
[ "$(path_of "$STATS")" = sharp ] || fail "--render sharp drew with $(path_of "$STATS")"
[ "$(frames_of "$STATS")" = "$(frames_of "$SLOW_STATS")" ] ||
  fail "the runs waited for $(frames_of "$SLOW_STATS") and $(frames_of "$STATS") retraces"
cmp -s "$WORK/slow.b.png" "$WORK/sharp.b.png" ||
  fail "the two runs show different pictures after 1400 frames"

run dropping LP_NUM_THREADS=1 -- --render sharp
[ "$(frames_of "$STATS")" = "$(frames_of "$SLOW_STATS")" ] ||
  fail "the runs waited for $(frames_of "$SLOW_STATS") and $(frames_of "$STATS") retraces"
cmp -s "$WORK/slow.b.png" "$WORK/dropping.b.png" ||
  fail "the runs show different pictures after 1400 frames"
echo "PASS"
