#!/usr/bin/env bash
# What the window and terminal tests do when something is missing
# (need.bash): a tool the machine lacks or an X server that did not start
# skips (77) with a line saying what, except under CI where it fails (1); a
# program or data the build should have made always fails; a part of a test
# left out says so outside CI and fails the test under CI. And no test skips
# by itself, around these rules.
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
check 0 "SKIPPED (part): no ImageMagick: the look" "" "leave_out 'no ImageMagick: the look'"
check 1 "FAIL: no ImageMagick: the look" true "leave_out 'no ImageMagick: the look'"
# A skip of its own (exit 77, a SKIPPED line) in any shell or package test
# would bypass CI's rule; each test reaches the helpers through need.bash
# (or xvfb.bash, which sources it).
tests=$(cd "$(dirname "$0")/.." && pwd)
for t in "$tests"/shell/*.sh "$tests"/package/*.sh; do
  [ "$t" -ef "$0" ] && continue
  if grep -nE '^[^#]*(exit 77|echo "?SKIPPED)' "$t"; then
    echo "FAIL: $t skips by itself: it must use need.bash (cannot_run, leave_out)"
    failed=1
  fi
  grep -qE 'source .*(need|xvfb)\.bash' "$t" || {
    echo "FAIL: $t does not source need.bash (or xvfb.bash)"
    failed=1
  }
done
# Under CI every test that is handed programs and data that are not there
# fails at once: none skips (xkb_layouts_table and format_check read no build
# product).
for t in "$tests"/shell/*.sh; do
  case $(basename "$t") in
    "$(basename "$0")" | xkb_layouts_table.sh | format_check.sh) continue ;;
  esac
  out=$(CI=true GV_TEST_PROGRAMS_DIR=/nonexistent/programs timeout 60 bash "$t" \
    /nonexistent/gravonite /nonexistent/setup /nonexistent/gvtool /nonexistent/data 2>&1)
  code=$?
  if [ $code != 1 ] || ! grep -q "FAIL: /nonexistent/.* is missing" <<<"$out"; then
    echo "FAIL: under CI with no build products $(basename "$t") ended with $code:"
    tail -3 <<<"$out"
    failed=1
  fi
done
# After the suite, tests/skips.sh lists each skip with its reason; under CI
# any skip fails the run: a whole test ctest did not run, a test program's
# skipped case, a part of a test left out.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/Testing/Temporary"
# skips CI LOG_LINE SUMMARY_LINE EXPECTED_CODE EXPECTED_TEXT
skips() {
  printf '"shell.a" start time: Jan 01 00:00 UTC\nOutput:\n%s\n<end of output>\n' "$2" \
    >"$scratch/Testing/Temporary/LastTest.log"
  printf '100%% tests passed\n%s\n' "$3" >"$scratch/out.txt"
  out=$(CI=$1 bash "$tests/skips.sh" "$scratch" "$scratch/out.txt" 2>&1)
  code=$?
  if [ $code != "$4" ] || ! grep -qF -- "$5" <<<"$out"; then
    echo "FAIL: skips.sh, CI=$1, \"$2\" / \"$3\": exit $code, said \"$out\"; expected $4 and \"$5\""
    failed=1
  fi
}
skips "" "SKIPPED: no tmux" "The following tests did not run:
	  7 - shell.a (Skipped)" 0 '"shell.a": SKIPPED: no tmux'
skips true "SKIPPED: no tmux" "	  7 - shell.a (Skipped)" 1 "FAIL: under CI nothing is skipped"
skips true "[  SKIPPED ] Menu.X" "" 1 "FAIL: under CI nothing is skipped"
skips true "SKIPPED (part): no python3" "" 1 "FAIL: under CI nothing is skipped"
skips true "ok" "	  8 - shell.b (Not Run)" 1 "8 - shell.b (Not Run)"
skips true "all good" "" 0 ""
[ $failed = 0 ] && echo "need.bash: skips outside CI, fails under CI, fails on a missing build product; every test uses it"
exit $failed
