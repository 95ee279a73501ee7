#!/usr/bin/env bash
# setup in a real terminal (tmux): the key translation of the terminal
# presenter, the file it writes, and a terminal restored on every way out.
set -u
setup=$2
command -v tmux >/dev/null || { echo "tmux missing"; exit 77; }
dir=$(mktemp -d)
n=0
sock="gvsetup$$-0"
cleanup() { for i in $(seq 0 "$n"); do tmux -L "gvsetup$$-$i" kill-server 2>/dev/null; done; rm -rf "$dir"; }
trap cleanup EXIT
t() { tmux -L "$sock" "$@"; }
fail() { echo "FAIL: $*"; t capture-pane -t s -p; exit 1; }

run_session() {  # $1: keys to send, one per step
  rm -f "$dir/done" "$dir/before" "$dir/after"
  n=$((n + 1))
  sock="gvsetup$$-$n"  # a fresh tmux server for each session
  t new-session -d -s s -x 80 -y 25 \
    "cd '$dir' && stty -g > before && '$setup'; echo \"rc=\$?\" > done; stty -g > after; sleep 60"
  # Keys go in once the program owns the terminal (its first screen is up).
  for _ in $(seq 100); do t capture-pane -t s -p | grep -q 'Ce programme' && break; sleep 0.1; done
  sleep 0.3
  for k in $1; do t send-keys -t s "$k"; sleep 0.3; done
  for _ in $(seq 300); do [ -f "$dir/done" ] && [ -f "$dir/after" ] && break; sleep 0.1; done
  [ -f "$dir/done" ] || fail "setup did not end"
  grep -q 'rc=0' "$dir/done" || fail "setup ended with $(cat "$dir/done")"
  cmp -s "$dir/before" "$dir/after" || fail "the terminal was not restored: $(cat "$dir/before") vs $(cat "$dir/after")"
  t capture-pane -t s -p | grep -q -- '---Bye!---' || fail "no ---Bye!--- after the screen was restored"
}

# The arrows of the terminal are the PC's arrow keys; letters their keys.
run_session "Space Up Down Left Right e x s d Enter Enter"
[ "$(od -An -tu1 "$dir/keyboard.dat" | tr -s ' ')" = " 72 80 75 77 18 45 31 32" ] \
  || fail "keyboard.dat holds $(od -An -tu1 "$dir/keyboard.dat")"

# Escape at the first screen writes nothing and restores the terminal too.
rm -f "$dir/keyboard.dat"
run_session "Escape"
[ ! -e "$dir/keyboard.dat" ] || fail "Escape wrote keyboard.dat"
echo "setup in a terminal: ok"
