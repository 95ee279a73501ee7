#!/usr/bin/env bash
# setup in a real terminal (tmux): the key translation of the terminal
# presenter, the file it writes, and a terminal restored on every way out.
# Exit 77 = skipped (see need.bash).
set -u
source "$(dirname "$0")/need.bash"
setup=$2
# The keys a terminal's characters come from are the layout's: a display
# would be asked first, so there is none, and the layout is the US one unless
# a session says otherwise.
unset DISPLAY
export XKBLAYOUT=us XKBVARIANT=
need_tools tmux
need_built "$setup"
dir=$(mktemp -d)
n=0
sock="gvsetup$$-0"
cleanup() { for i in $(seq 0 "$n"); do tmux -L "gvsetup$$-$i" kill-server 2>/dev/null; done; rm -rf "$dir"; }
trap cleanup EXIT
t() { tmux -L "$sock" "$@"; }
fail() { echo "FAIL ($keys_sent): $*"; t capture-pane -t s -p; exit 1; }

# The program runs under a small shell that notes the terminal settings before
# and after it, its exit status and its process id.
cat > "$dir/run.sh" <<RUN
cd '$dir'
stty -g > before
sh -c 'echo \$\$ > pid; exec "\$0"' '$setup'
echo "rc=\$?" > done
stty -g > after
sleep 60
RUN

# $1: the keys to send, one step each; keys joined by "+" go in one write
# (as fast as a terminal sends them), "TERM" sends the program SIGTERM, "RESIZE" shrinks the terminal
# and lets it grow again, "HUGE" sends ESC [ 99999999999999999999 ~.
# $2: the exit status expected (default 0).
keys_sent=""
run_session() {
  keys_sent=$1
  rm -f "$dir/done" "$dir/before" "$dir/after" "$dir/pid"
  n=$((n + 1))
  sock="gvsetup$$-$n"  # a fresh tmux server for each session
  t new-session -d -s s -x 80 -y 25 "bash '$dir/run.sh'"
  # Keys go in once the program owns the terminal (its first screen is up).
  for _ in $(seq 100); do t capture-pane -t s -p | grep -q 'Ce programme' && break; sleep 0.1; done
  sleep 0.3
  for k in $1; do
    if [ "$k" = TERM ]; then
      kill -TERM "$(cat "$dir/pid")"
    elif [ "$k" = HUGE ]; then
      # An escape sequence whose number fits no integer: no key, and nothing
      # else lost.
      t send-keys -t s -l $'\e[99999999999999999999~'
    elif [ "$k" = RESIZE ]; then
      # Shrunk and grown again, the terminal has lost the cut-off rows: the
      # program draws the whole screen again.
      t resize-window -t s -x 40 -y 10
      sleep 0.5
      t resize-window -t s -x 80 -y 25
      sleep 0.5
      t capture-pane -t s -p | sed -n 16p | grep -q '└' || fail "the screen was not drawn again after a resize"
      t capture-pane -t s -p | sed -n 25p | grep -q '░' || fail "the screen was not drawn again after a resize"
    else
      # shellcheck disable=SC2086
      t send-keys -t s ${k//+/ }
    fi
    sleep 0.3
  done
  for _ in $(seq 300); do [ -f "$dir/done" ] && [ -f "$dir/after" ] && break; sleep 0.1; done
  [ -f "$dir/done" ] || fail "setup did not end"
  grep -q "rc=${2:-0}\$" "$dir/done" || fail "setup ended with $(cat "$dir/done")"
  cmp -s "$dir/before" "$dir/after" || fail "the terminal was not restored: $(cat "$dir/before") vs $(cat "$dir/after")"
}

bytes() { od -An -tu1 "$dir/keyboard.dat" | tr -s ' '; }

# The arrows of the terminal are the PC's arrow keys; letters their keys.
run_session "Space Up Down Left Right e x s d Enter Enter"
t capture-pane -t s -p | grep -q -- '---Bye!---' || fail "no ---Bye!--- after the screen was restored"
[ "$(bytes)" = " 72 80 75 77 18 45 31 32" ] || fail "keyboard.dat holds $(bytes)"

# A number past any integer in an escape sequence is no key; the keys
# after it are read as ever.
rm -f "$dir/keyboard.dat"
run_session "Space HUGE Up Down HUGE Left Right e x s d Enter Enter"
[ "$(bytes)" = " 72 80 75 77 18 45 31 32" ] || fail "keyboard.dat holds $(bytes)"

# The function and editing keys arrive as escape sequences of both kinds
# (ESC O P for F1, ESC [ 1 5 ~ for F5) and record the PC's scan codes; F11,
# which the game could never see held, is asked again.
rm -f "$dir/keyboard.dat"
run_session "Space F1 F4 F11 F5 F10 Home End PPage DC Enter Enter"
[ "$(bytes)" = " 59 62 63 68 71 79 73 83" ] || fail "keyboard.dat holds $(bytes)"

# Control characters and typed characters are the keys that make them on a
# US keyboard: Ctrl+W the W key, DEL Backspace, "Q" the Q key (with Shift),
# "=" and "," their own keys, Return Enter.
rm -f "$dir/keyboard.dat"
run_session "Space C-w BSpace 7 Q Tab = , Enter Space Space"
[ "$(bytes)" = " 17 14 8 16 15 13 51 28" ] || fail "keyboard.dat holds $(bytes)"

# With Alt held the terminal puts an Escape before the key: the key alone
# counts, control keys (Tab) as well as letters.
rm -f "$dir/keyboard.dat"
run_session "M-BSpace M-Tab Down Left Right M-e x s d Enter Enter"
[ "$(bytes)" = " 15 80 75 77 18 45 31 32" ] || fail "keyboard.dat holds $(bytes)"

# Escape at the first screen writes nothing and restores the terminal too,
# also when it comes twice in one go.
rm -f "$dir/keyboard.dat"
run_session "Escape"
[ ! -e "$dir/keyboard.dat" ] || fail "Escape wrote keyboard.dat"
run_session "Escape+Escape"
[ ! -e "$dir/keyboard.dat" ] || fail "Escape wrote keyboard.dat"

run_session "RESIZE Escape"

# Killed in the middle of the questions, it still gives the terminal back.
run_session "Space Up TERM" 143
[ ! -e "$dir/keyboard.dat" ] || fail "a killed setup wrote keyboard.dat"
# On an AZERTY keyboard (the layout set to fr) Z S Q D send "z" "s" "q" "d":
# the keys recorded are the physical ones, where W S A D are on QWERTY, as
# setup's window records them. No warning: the layout is known.
rm -f "$dir/keyboard.dat"
XKBLAYOUT=fr run_session "Space z s q d Up Down Left Right Enter Enter"
[ "$(bytes)" = " 17 31 30 32 72 80 75 77" ] || fail "keyboard.dat holds $(bytes) on fr"
# Ctrl + a letter is the letter's key too: Ctrl+A on AZERTY's A key.
rm -f "$dir/keyboard.dat"
XKBLAYOUT=fr run_session "Space C-a s q d Up Down Left Right Enter Enter"
[ "$(bytes)" = " 16 31 30 32 72 80 75 77" ] || fail "keyboard.dat holds $(bytes) on fr with Ctrl+A"
# The top row of AZERTY gives é " ' ( unshifted: the keys of 2 3 4 5.
rm -f "$dir/keyboard.dat"
XKBLAYOUT=fr run_session "Space é \" ' ( Up Down Left Right Enter Enter"
[ "$(bytes)" = " 3 4 5 6 72 80 75 77" ] || fail "keyboard.dat holds $(bytes) on fr's top row"
# A Swiss keyboard's variant is its own table: z is where y is on QWERTY.
rm -f "$dir/keyboard.dat"
XKBLAYOUT=ch XKBVARIANT=fr run_session "Space z y a q Up Down Left Right Enter Enter"
[ "$(bytes)" = " 21 44 30 16 72 80 75 77" ] || fail "keyboard.dat holds $(bytes) on ch(fr)"

# A layout that has no table is said before the first question, in French and
# in English, with the way to record the real keys; known ones are not (nor,
# keyboard_layout_test checks, no layout named at all).
warning_of() {  # layout: the screen's warning line, after the first screen is up
  sock="gvsetup$$-warn$1"
  XKBLAYOUT=$1 t new-session -d -s s -x 80 -y 25 "bash '$dir/run.sh'"
  for _ in $(seq 100); do t capture-pane -t s -p | grep -q 'Ce programme' && break; sleep 0.1; done
  t capture-pane -t s -p | grep -E 'Clavier inconnu|Unknown keyboard|setup --window'
  t send-keys -t s Escape
  for _ in $(seq 100); do [ -f "$dir/done" ] && break; sleep 0.1; done
  t kill-server 2>/dev/null
  rm -f "$dir/done"
}
shown=$(warning_of xx)
echo "$shown" | grep -q 'Clavier inconnu (xx): touches lues comme sur un clavier US' ||
  fail "no warning for an unknown layout: $shown"
echo "$shown" | grep -q 'lancez setup --window' || fail "the warning does not say what to do: $shown"
# In English too, for whoever reads no French.
echo "$shown" | grep -q 'Unknown keyboard layout (xx): keys read as on a US keyboard' ||
  fail "no warning in English: $shown"
echo "$shown" | grep -q 'run setup --window' || fail "the English warning does not say what to do: $shown"
[ -z "$(warning_of fr)" ] || fail "a warning for the French layout"
# With a display reachable, its keyboard map says where the keys are, whatever
# the system's files say: an X server with the French layout, a US system.
if ! command -v Xvfb >/dev/null || ! command -v setxkbmap >/dev/null || ! command -v xdotool >/dev/null; then
  leave_out "not installed: Xvfb, setxkbmap or xdotool: the display's layout"
else
  source "$(dirname "$0")/xvfb.bash"
  XPID=
  if start_xvfb "$dir" && setxkbmap -layout fr; then
    rm -f "$dir/keyboard.dat"
    XKBLAYOUT=us run_session "Space z s q d Up Down Left Right Enter Enter"
    kill "$XPID" 2>/dev/null
    [ "$(bytes)" = " 17 31 30 32 72 80 75 77" ] || fail "keyboard.dat holds $(bytes) on the display's fr"
  else
    [ -n "$XPID" ] && kill "$XPID" 2>/dev/null
    leave_out "Xvfb did not start or kept its keymap: the display's layout"
  fi
  unset DISPLAY
fi
echo "setup in a terminal: ok"
