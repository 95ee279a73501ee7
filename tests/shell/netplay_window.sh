#!/bin/bash
# Network play with a person at one machine: the host in a real window under
# Xvfb, keys typed into it with xdotool (live input, played a measured delay
# later on both machines), the joining game headless with a script of its
# own on 127.0.0.1. The window's title shows the round trip; the joining
# game's end sends the host on alone; the two records replay headless to the
# same picture, which the keys changed.
# Arguments: gravonite setup gvtool datadir. Exit 77 = skipped (see need.bash).
set -u
source "$(dirname "$0")/xvfb.bash"
GRAVONITE=$1
DATA=$4
need_tools Xvfb xdotool xprop
need_built "$GRAVONITE" "$DATA/gfx/p_menu.vgi"

window_session netplay_window
JPID=
trap 'window_session_end; [ -n "$JPID" ] && kill "$JPID" 2>/dev/null' EXIT

start_xvfb "$WORK" || cannot_run "Xvfb did not start: $(cat "$WORK/xvfb.log")"
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy

# --host 127.0.0.1:0: on this machine only, a free port, which the host names.
start_game_window --host 127.0.0.1:0 --record "$WORK/host.gvs"
PORT=
for _ in $(seq 100); do
  PORT=$(sed -n 's/.*waiting for the other player on port \([0-9]*\).*/\1/p' "$WORK/game.log")
  [ -n "$PORT" ] && break
  sleep 0.1
done
[ -n "$PORT" ] || { echo "the host did not say its port"; cat "$WORK/game.log"; exit 1; }

echo "@1400 quit" >"$WORK/join_script.gvs"
# Another machine, another player: a player's directory of its own.
XDG_DATA_HOME="$WORK/join_home" "$GRAVONITE" --headless --data "$WORK/data" --join "127.0.0.1:$PORT" \
  --script "$WORK/join_script.gvs" --record "$WORK/join.gvs" >"$WORK/join.log" 2>&1 &
JPID=$!

fail=0
# The text menu, lit item moved down twice, some time after it showed.
sleep 3
timeout 10 xdotool windowfocus --sync "$WID" 2>/dev/null || true
xdotool key --clearmodifiers Down
sleep 0.5
xdotool key --clearmodifiers Down
sleep 1
# (the UTF-8 title: WM_NAME holds only what the C locale can say)
title=$(xprop -id "$WID" _NET_WM_NAME 2>/dev/null)
case "$title" in
  *aller-retour*ms*) ;;
  *) echo "the window's title shows no round trip: $title"; fail=1 ;;
esac

# The joining game ends at its frame 1400 (20 s on the host's clock).
for _ in $(seq 600); do kill -0 "$JPID" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$JPID" 2>/dev/null; then
  echo "the joining game did not end"
  fail=1
fi
wait "$JPID"
JCODE=$?
JPID=
[ "$JCODE" = 4 ] || { echo "the joining game ended with $JCODE, expected 4"; cat "$WORK/join.log"; fail=1; }
for _ in $(seq 100); do
  grep -q "the other player has left (it closed the connection)" "$WORK/game.log" && break
  sleep 0.1
done
grep -q "the other player has left (it closed the connection)" "$WORK/game.log" ||
  { echo "the host did not go on alone"; cat "$WORK/game.log"; fail=1; }
kill "$GPID" 2>/dev/null
wait "$GPID" 2>/dev/null
GPID=

# The host's keys reached the joining game, as it played them.
grep -q "press down" "$WORK/join.gvs" || { echo "no host key in the joiner's record"; fail=1; }

# Each record, cut at a frame, replayed alone with a screenshot there.
replay_at() {  # record frame picture
  awk -v f="$2" '/^@/ { n = substr($1, 2) + 0; if (n > f) exit } { print }' "$1" \
    >"$WORK/cut.gvs"
  echo "@$2 shot $3" >>"$WORK/cut.gvs"
  echo "@$2 quit" >>"$WORK/cut.gvs"
  # As the session started: a player without a file yet.
  rm -rf "$WORK/replay_home"
  XDG_DATA_HOME="$WORK/replay_home" "$GRAVONITE" --headless --data "$WORK/data" \
    --script "$WORK/cut.gvs" >/dev/null 2>"$WORK/replay.log"
  local code=$?
  [ $code = 4 ] || { echo "the replay of $1 to frame $2 ended with $code"; cat "$WORK/replay.log"; fail=1; }
}
replay_at "$WORK/host.gvs" 1300 "$WORK/host1300.png"
replay_at "$WORK/join.gvs" 1300 "$WORK/join1300.png"
replay_at "$WORK/host.gvs" 100 "$WORK/host100.png"
cmp -s "$WORK/host1300.png" "$WORK/join1300.png" ||
  { echo "the two records replay to different pictures"; fail=1; }
cmp -s "$WORK/host100.png" "$WORK/host1300.png" &&
  { echo "the keys changed nothing on the screen"; fail=1; }

if [ $fail != 0 ]; then
  mkdir -p /tmp/gv_netplay_window_failed &&
    cp "$WORK"/*.png "$WORK"/*.log "$WORK"/*.gvs /tmp/gv_netplay_window_failed/ 2>/dev/null
  echo "kept in /tmp/gv_netplay_window_failed"
  exit 1
fi
echo "network play in the window: ok"
