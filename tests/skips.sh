#!/usr/bin/env bash
# After a ctest run: names every test that was skipped and why (ctest says
# only "Skipped"; the test said why in its output), and every part a test
# left out. Under CI (CI=true) nothing may be skipped: then any skip fails.
#   tests/skips.sh BUILD_DIR CTEST_OUTPUT
# CTEST_OUTPUT is what ctest printed (its summary lists the tests that did
# not run); the reasons come from BUILD_DIR/Testing/Temporary/LastTest.log.
set -u
source "$(dirname "$0")/shell/need.bash"
log="$1/Testing/Temporary/LastTest.log"
summary=$2
[ -f "$log" ] || { echo "skips: no $log: ctest did not run there"; exit 1; }
[ -f "$summary" ] || { echo "skips: no ctest output $summary"; exit 1; }
# The reasons: a shell test's SKIPPED line, a test program's "[  SKIPPED ]".
reasons=$(awk '/^".*" start time:/ { name = $1 }
  /^SKIPPED/ || /^\[  SKIPPED \]/ { print name ": " $0 }' "$log")
# The tests ctest did not count as run (skipped, not run, disabled).
dropped=$(grep -E '^[[:space:]]*[0-9]+ - .* \((Skipped|Not Run|Disabled)\)$' "$summary")
[ -n "$reasons" ] && echo "$reasons"
[ -n "$dropped" ] && { echo "ctest did not run:"; echo "$dropped"; }
if under_ci && [ -n "$reasons$dropped" ]; then
  echo "FAIL: under CI nothing is skipped, and the run above skipped what is listed"
  exit 1
fi
exit 0
