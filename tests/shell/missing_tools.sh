#!/usr/bin/env bash
# What the window and terminal tests do when something is missing
# (need.bash): a tool the machine lacks or an X server that did not start
# skips (77) with a line saying what, except under CI where it fails (1); a
# program or data the build should have made always fails.
set -u
need="$(dirname "$0")/need.bash"
failed=0
# check EXPECTED_CODE EXPECTED_TEXT CI COMMANDS
check() {
  local want=$1 text=$2 ci=$3 out code
  out=$(CI=$ci bash -c "source '$need'; $4; echo reached" 2>&1)
  code=$?
  if [ "$code" != "$want" ] || ! grep -qF -- "$text" <<<"$out"; then
    echo "FAIL: CI=$ci, $4: exit $code, said \"$out\"; expected $want and \"$text\""
    failed=1
  fi
}
check 77 "SKIPPED: not installed: no-such-tool-gv" "" "need_tools bash no-such-tool-gv"
check 1 "FAIL: not installed: no-such-tool-gv" true "need_tools bash no-such-tool-gv"
check 1 "FAIL: not installed: no-such-tool-gv" 1 "need_tools no-such-tool-gv"
check 0 "reached" true "need_tools bash sh"
check 77 "SKIPPED: Xvfb did not start" "" "cannot_run 'Xvfb did not start'"
check 1 "FAIL: Xvfb did not start" true "cannot_run 'Xvfb did not start'"
check 1 "FAIL: /no/such/gravonite is missing" "" "need_built /no/such/gravonite"
check 1 "FAIL: /no/such/gravonite is missing" true "need_built '$0' /no/such/gravonite"
check 0 "reached" "" "need_built '$0'"
[ $failed = 0 ] && echo "need.bash: skips outside CI, fails under CI, fails on a missing build product"
exit $failed
