#!/bin/bash
# Waiting for input in a real window (Xvfb) must leave the machine idle: the
# game at its start-up key wait (the text screen, its cursor blinking), at the
# graphic main menu and its exit dialogue, and setup at its first screen
# (text, in the window). Each
# is measured over 4 seconds of the program's own CPU time (all its threads,
# the software GL renderer's included) and printed; the limit catches a wait
# that spins, wakes every millisecond, or draws the window again without need
# (a blinking cursor redrawing the whole window costs 4 %, idle polls that
# sleep a millisecond each 3 %).
# And idle polls keep the real time: 2000 of them (a millisecond each on the
# program's clock) take 2 s, so a cursor blinks at its own rate.
# Args: gravonite setup gvtool datadir. Exit 77: skipped.
set -u
source "$(dirname "$0")/xvfb.bash"
source "$(dirname "$0")/need.bash"
GRAVONITE=$(realpath -m "$1")
SETUP=$(realpath -m "$2")
DATA=$(realpath -m "$4")
need_tools Xvfb xdotool import convert
need_built "$GRAVONITE" "$SETUP" "$DATA/gfx/p_star.vgi"

# Limits in hundredths of a percent of one core, the same for every screen:
# the text screen's blinking cursor (nine changes a second) is drawn again
# cell by cell. The sanitizer build is many times slower: its figures are
# printed, not held.
TEXT_LIMIT=200
GRAPHIC_LIMIT=200
HOLD_LIMITS=1
[ "${GV_SANITIZED:-0}" = 1 ] && { HOLD_LIMITS=0; echo "sanitizer build: CPU use not held to limits"; }
DEMO="${GV_TEST_PROGRAMS_DIR:-$(dirname "$GRAVONITE")/tests/programs}/hostdemo"
need_built "$DEMO"

work=$(mktemp -d)
xvfb_pid=
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -f "$work/out.txt" ] && sed 's/^/  out: /' "$work/out.txt"
  exit 1
}
cp -r "$DATA"/. "$work"/
sed -i '/No_startup_waitkey/d' "$work/game.cfg"  # the start-up waits for a key

start_xvfb "$work" || cannot_run "Xvfb did not start: $(cat "$work/xvfb.log")"
xvfb_pid=$XPID
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
unset SDL_VIDEODRIVER GV_HEADLESS GV_SCRIPT

# measure NAME LIMIT: the CPU use of $pid over 4 s, printed and checked.
measure() {
  local t0 t1 hz pct
  hz=$(getconf CLK_TCK)
  t0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep 4
  t1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  pct=$(((t1 - t0) * 10000 / (4 * hz)))
  local shown="$((pct / 100)).$(printf %02d $((pct % 100)))%"
  echo "idle, $1: $shown of one core"
  [ "$HOLD_LIMITS" = 0 ] || [ "$pct" -le "$2" ] || fail "$1 uses $shown of a core (limit $(($2 / 100))%)"
}

(cd "$work" && exec "$GRAVONITE") >"$work/out.txt" 2>&1 &
pid=$!
win=$(window_of "$pid")
[ -n "$win" ] || fail "no window"
# The line before the key wait's (a line reaches the output once the screen's
# output has left it).
for _ in $(seq 100); do grep -q 'KEYBOARD.DAT' "$work/out.txt" && break; sleep 0.1; done
grep -q 'KEYBOARD.DAT' "$work/out.txt" || fail "the start-up did not reach its key wait"
sleep 1.5
measure "the start-up key wait (text screen)" $TEXT_LIMIT

xdotool key --window "$win" space
colours=0
for _ in $(seq 60); do
  if timeout 10 import -window "$win" "$work/shot.png" 2>/dev/null; then
    colours=$(convert "$work/shot.png" -format %k info:)
    [ "$colours" -gt 32 ] && break
  fi
  sleep 0.5
done
[ "$colours" -gt 32 ] || fail "no menu picture after the key wait"
sleep 1.5  # the fade-in ends
measure "the graphic main menu" $GRAPHIC_LIMIT
xdotool key --window "$win" Escape  # the exit dialogue, waiting for its answer
sleep 1.5
measure "the exit dialogue" $GRAPHIC_LIMIT
kill "$pid"
wait "$pid" 2>/dev/null
pid=

# setup without a terminal opens the window and shows its text screen there.
(cd "$work" && exec "$SETUP") </dev/null >"$work/out.txt" 2>&1 &
pid=$!
win=$(window_of "$pid")
[ -n "$win" ] || fail "no window for setup"
sleep 2
measure "setup's first screen (text screen)" $TEXT_LIMIT
kill "$pid"
wait "$pid" 2>/dev/null
pid=

# Idle polls against the real time: at least 960 a second (one sleep a poll
# went about 915), never more than the few polls a sleep waits for ahead.
"$DEMO" -- idlepace 2000 >"$work/out.txt" 2>&1 || fail "the idle polls' run failed"
rate=$(sed -n 's/^idlepace .*rate=\([0-9.]*\).*/\1/p' "$work/out.txt")
echo "idle polls: $rate a second (1000 is the real time)"
awk -v r="$rate" 'BEGIN { exit !(r >= 960 && r <= 1010) }' ||
  fail "idle polls go $rate a second, not 1000"
echo "ok"
