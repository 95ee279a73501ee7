#!/bin/bash
# Two game pads in a real window: the game (with virtual pads attached inside
# it, tests/programs/padgame.cpp) runs under Xvfb; pad 1 and pad 2 go through
# the main menu into a two-player game, move both players with stick and
# D-pad (one diagonal), pad 2 is pulled out while its player walks, pad 1
# finishes the level and leaves the game through the menus. The session is
# recorded and must replay headless to the same pictures.
# Arguments: gravonite setup gvtool datadir. Exit 77 = skipped.
set -u
source "$(dirname "$0")/xvfb.bash"
source "$(dirname "$0")/need.bash"
GRAVONITE=$(realpath -m "$1")
GVTOOL=$(realpath -m "$3")
DATA=$4
PADGAME=${GV_TEST_PROGRAMS_DIR:-}/padgame
need_tools Xvfb xdotool import convert
need_built "$GRAVONITE" "$PADGAME" "$GVTOOL" "$DATA/gfx/p_menu.vgi"

WORK=$(mktemp -d /tmp/gv_pads_window_XXXXXX)
XPID=
GPID=
cleanup() {
  [ -n "$GPID" ] && kill "$GPID" 2>/dev/null
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null
  [ "${GV_KEEP_TEMP:-0}" = 1 ] && echo "kept $WORK" || rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  tail -5 "$WORK/out.txt" 2>/dev/null
  tail -5 "$WORK/game.log" 2>/dev/null
  exit 1
}

# The game directory: the text main menu, one standard level of our own (a
# diamond, on a wall, and the exit on player 1's row, room for player 2
# below), and player 2 on I, K, J, L.
cp -r "$DATA"/. "$WORK/data"
sed -i 's/^Menu_type .*/Menu_type old/' "$WORK/data/game.cfg"
grep -q '^No_startup_waitkey' "$WORK/data/game.cfg" || echo No_startup_waitkey >>"$WORK/data/game.cfg"
rm -f "$WORK/data/levels/"*.gvc
cat >"$WORK/level.txt" <<'LEVEL'
diamonds 1
pause 10
map
####################
#1    *        X   #
#     #            #
#                  #
#         2        #
#                  #
#                  #
####################
LEVEL
"$GVTOOL" map2gvc "$WORK/level.txt" "$WORK/data/levels/1.gvc" >/dev/null || fail "map2gvc"
printf '\x48\x50\x4b\x4d\x17\x25\x24\x26' >"$WORK/data/keyboard.dat"
cp -r "$WORK/data" "$WORK/replay_data"
mkdir "$WORK/replay"

start_xvfb "$WORK" || cannot_run "Xvfb did not start: $(cat "$WORK/xvfb.log")"
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
# The pads work while the window is not focused (no window manager here).
export SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS=1
: >"$WORK/commands"
: >"$WORK/out.txt"
PADGAME_COMMANDS="$WORK/commands" PADGAME_OUT="$WORK/out.txt" \
  "$PADGAME" --data "$WORK/data" --record "$WORK/rec.gvs" >"$WORK/game.log" 2>&1 &
GPID=$!
WID=$(window_of "$GPID")
[ -n "$WID" ] || fail "the game opened no window"

# ask COMMAND...: sends it, prints the answer (without its id). Each command
# is numbered by its line in the file (ask runs in subshells: no counter).
ask() {
  local SEQ
  SEQ=$(($(wc -l <"$WORK/commands") + 1))
  echo "q$SEQ $*" >>"$WORK/commands"
  local a
  for _ in $(seq 300); do
    a=$(grep -m1 "^q$SEQ " "$WORK/out.txt")
    [ -n "$a" ] && { echo "${a#q$SEQ }"; return 0; }
    kill -0 "$GPID" 2>/dev/null || return 1
    sleep 0.02
  done
  return 1
}
# The screen has settled when its picture stayed the same for a while and is
# not black (a fade between two pictures).
settle() {
  sleep "${1:-0.3}"
  local prev="" s
  for _ in $(seq 100); do
    s=$(ask screen) || return 0
    [ "$s" = "$prev" ] && [ "${s##*lit=}" = 1 ] && return 0
    prev=$s
    sleep 0.15
  done
}
# tap PAD BUTTON [seconds to settle]
tap() {
  ask button "$1" "$2" 1 >/dev/null
  sleep 0.1
  ask button "$1" "$2" 0 >/dev/null
  settle "${3:-0.3}"
}
field() {  # field NAME STATE: the value of NAME= in a state answer
  local v=${2#*$1=}
  echo "${v%% *}"
}
wait_state() {  # wait_state PATTERN: until a state answer matches
  local s
  for _ in $(seq 200); do
    s=$(ask state) || return 1
    [[ $s == *$1* ]] && { echo "$s"; return 0; }
    sleep 0.05
  done
  echo "$s"
  return 1
}
held() {  # held KEY STATE: is the scan code KEY (decimal) down?
  [[ ",$(field keys "$2")" == *",$1,"* ]]
}

[ "$(ask attach)" = "pad 1" ] || fail "the first virtual pad"
[ "$(ask attach)" = "pad 2" ] || fail "the second virtual pad"
settle 2
ask shot menu.png >/dev/null
# "<Options>" (fourth item): D-pad of pad 1, then the stick of pad 2 for the
# third step down; A chooses.
tap 1 down
tap 1 down
ask axis 2 lefty 30000 >/dev/null
sleep 0.1
ask axis 2 lefty 0 >/dev/null
settle
tap 1 a 1
# "Nombre de joueurs:" (third item) to 2; B back to the main menu.
tap 2 down
tap 2 down
tap 1 a 0.5
tap 1 b 1
# "<Jouer>" then "<Niveaux Standards>".
tap 1 up
tap 2 a 1
tap 1 up
tap 1 a 0.2
s=$(wait_state "game=1") || fail "no game started: $s"
[ "$(field j1 "$s")" = 1,1 ] && [ "$(field j2 "$s")" = 10,4 ] || fail "not the two-player game: $s"
settle 0.3

# Player 1 down with the stick.
ask axis 1 lefty 32767 >/dev/null
sleep 0.3
s=$(ask state)
held 80 "$s" || fail "the stick down does not hold player 1's Down: $s"
ask axis 1 lefty 0 >/dev/null
sleep 0.2
s=$(ask state)
held 80 "$s" && fail "the stick let go still holds Down: $s"
y1=$(field j1 "$s")
y1=${y1#*,}
[ "$y1" -ge 2 ] && [ "$(field j1 "$s")" = "1,$y1" ] || fail "player 1 did not walk down: $s"

# Player 2 left with the D-pad (its J key, 24h).
ask button 2 left 1 >/dev/null
sleep 0.3
s=$(ask state)
held 36 "$s" || fail "the D-pad left does not hold player 2's J: $s"
ask button 2 left 0 >/dev/null
sleep 0.2
s=$(ask state)
x2=$(field j2 "$s")
x2=${x2%,*}
[ "$x2" -lt 10 ] && [ "$(field j2 "$s")" = "$x2,4" ] || fail "player 2 did not walk left: $s"

# Player 2 on the diagonal: K and L both held, as two keys would be; the
# game takes down first.
ask axis 2 leftx 26000 >/dev/null
ask axis 2 lefty 26000 >/dev/null
sleep 0.3
s=$(ask state)
held 37 "$s" && held 38 "$s" || fail "the diagonal does not hold K and L: $s"
[ "$(field j2 "$s")" != "$x2,4" ] || fail "player 2 did not move on the diagonal: $s"
ask shot game.png >/dev/null
timeout 20 import -window "$WID" "$WORK/window.png" || fail "no window screenshot"
# Now right only; pulled out while walking, player 2 stops and its key is up.
ask axis 2 lefty 0 >/dev/null
sleep 0.1
a=$(ask state)
b=$(wait_state "game=1 j1=$(field j1 "$a") j2=$(($(field j2 "$a" | cut -d, -f1) + 1)),") ||
  fail "player 2 is not walking right: $a / $b"
ask detach 2 >/dev/null
sleep 0.15
a=$(ask state)
sleep 0.6
b=$(ask state)
held 38 "$b" && fail "the pulled-out pad still holds L: $b"
[ "$(field j2 "$a")" = "$(field j2 "$b")" ] || fail "player 2 walks on without its pad: $a / $b"
x2=$(field j2 "$b")
x2=${x2%,*}
[ "$x2" -lt 18 ] || fail "player 2 reached the wall before its pad was pulled out: $b"
ask shot pulled.png >/dev/null

# Player 1 back up (stick), then right along its row with the D-pad: the
# diamond opens the exit, the exit ends the level.
ask axis 1 lefty -32767 >/dev/null
s=$(wait_state "j1=1,1 ") || fail "player 1 did not walk back up: $s"
ask axis 1 lefty 0 >/dev/null
ask button 1 right 1 >/dev/null
s=$(wait_state "j1=15,1 ") || fail "player 1 did not reach the exit: $s"
ask button 1 right 0 >/dev/null
settle 2
ask shot done.png >/dev/null
# Any button goes on; no second level: the congratulations, then the menu.
tap 1 a 1.5
s=$(wait_state "game=0") || fail "the game did not end: $s"
ask shot congratulations.png >/dev/null
tap 1 a 1.5
# Start is Escape: the exit dialogue; "Je pars!!!" is its second item.
tap 1 start 0.8
tap 1 down
ask button 1 a 1 >/dev/null
sleep 0.1
ask button 1 a 0 >/dev/null
for _ in $(seq 150); do kill -0 "$GPID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$GPID" 2>/dev/null && fail "the game did not end after \"Je pars!!!\""
wait "$GPID"
CODE=$?
GPID=
[ "$CODE" = 1 ] || fail "exit code $CODE, expected 1"

# The window showed the game, not a black screen.
lit=$(convert "$WORK/window.png" -colorspace gray -threshold 2% -format '%[fx:mean]' info:)
awk -v l="$lit" 'BEGIN { exit !(l > 0.01) }' || fail "the window screenshot is black ($lit)"
cmp -s "$WORK/data/menu.png" "$WORK/data/game.png" && fail "the game looks like the menu"
cmp -s "$WORK/data/game.png" "$WORK/data/pulled.png" && fail "nothing moved between two pictures"

# The recorded session, replayed headless with the real game, gives the same
# pictures at the same moments: replayed as the new player it was played by
# (the session kept two players and a finished level in its player's file).
grep -q '^@.*shot' "$WORK/rec.gvs" || fail "no screenshot lines recorded"
mkdir "$WORK/replay_home"
(cd "$WORK/replay" && XDG_DATA_HOME="$WORK/replay_home" "$GRAVONITE" --headless \
  --script "$WORK/rec.gvs" --data "$WORK/replay_data" >"$WORK/replay.log" 2>&1)
rc=$?
[ $rc = 1 ] || fail "the replay ended with $rc: $(tail -3 "$WORK/replay.log")"
for s in menu game pulled done congratulations; do
  [ -f "$WORK/replay/$s.png" ] || fail "the replay took no $s.png"
  cmp -s "$WORK/data/$s.png" "$WORK/replay/$s.png" || fail "the replay's $s.png differs"
done
# GV_NO_PADS=1: the pads are left alone; Start would open the exit dialogue.
: >"$WORK/commands"
: >"$WORK/out.txt"
GV_NO_PADS=1 PADGAME_COMMANDS="$WORK/commands" PADGAME_OUT="$WORK/out.txt" \
  "$PADGAME" --data "$WORK/replay_data" >"$WORK/game.log" 2>&1 &
GPID=$!
window_of "$GPID" >/dev/null || fail "the game opened no window (GV_NO_PADS=1)"
[ "$(ask attach)" = "pad 1" ] || fail "the virtual pad (GV_NO_PADS=1)"
settle 2
before=$(ask screen)
tap 1 start 0.8
after=$(ask screen)
[ "$before" = "$after" ] || fail "GV_NO_PADS=1: the pad still acts ($before / $after)"
kill "$GPID"
wait "$GPID" 2>/dev/null
GPID=

echo "pads: two players through the menus and a level, hot-plug, replay: ok" \
  "($(grep -cE ' (press|release) ' "$WORK/rec.gvs") key lines recorded)"
