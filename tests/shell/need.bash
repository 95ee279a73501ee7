# Shared by the shell tests (sourced, not run): what a test does when
# something it needs is not there.
# - A tool the machine lacks (Xvfb, xdotool, ImageMagick, tmux, ...) or an X
#   server that does not start skips the test (exit 77) with a line saying
#   what is missing. Under CI (CI=true) it fails the test instead: there
#   nothing may be dropped unseen.
# - A part of a test that cannot run here for the same reasons is left out
#   (leave_out) with a line starting "SKIPPED (part):", which test.sh lists;
#   under CI that fails the test too.
# - What the build makes (a program, the data directory, a test program) is
#   never optional: missing, it fails the test.
# No test exits 77 by itself: shell.missing_tools checks that every one goes
# through these helpers.

# A start-up that fails in a window with no terminal shows its reason in a
# message box, which waits for a click: never in a test that does not ask.
export GV_NO_MESSAGE_BOX=1

under_ci() { [ "${CI:-}" = true ] || [ "${CI:-}" = 1 ]; }

# cannot_run WHY: ends the test for want of something on this machine.
cannot_run() {
  if under_ci; then
    echo "FAIL: $* (under CI nothing is skipped)"
    exit 1
  fi
  echo "SKIPPED: $*"
  exit 77
}

# leave_out WHY: a part of the test cannot run on this machine. Outside CI
# the test goes on without it (say so, the caller skips the part); under CI
# the test fails.
leave_out() {
  if under_ci; then
    echo "FAIL: $* (under CI no part of a test is left out)"
    exit 1
  fi
  echo "SKIPPED (part): $*"
}

# need_tools TOOL...: each must be on the PATH.
need_tools() {
  local t missing=()
  for t in "$@"; do command -v "$t" >/dev/null || missing+=("$t"); done
  [ ${#missing[@]} -eq 0 ] ||
    cannot_run "not installed: ${missing[*]} (./deps.sh test installs every test tool)"
}

# need_built PATH...: each must exist; the build makes them.
need_built() {
  local p
  for p in "$@"; do
    [ -e "$p" ] || { echo "FAIL: $p is missing (the build makes it)"; exit 1; }
  done
}
