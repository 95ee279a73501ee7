#!/usr/bin/env bash
# Builds and runs every test: the normal build (warnings as errors) and the
# AddressSanitizer + UndefinedBehaviorSanitizer build, then the fuzz targets
# for a short fixed time each. Under CI (CI=true) a skipped test, or a part
# of one left out, fails the run (tests/skips.sh).
set -euo pipefail
cd "$(dirname "$0")"
./deps.sh test
jobs=$(nproc)
run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 900) | tee "$dir/ctest-output.txt"
  # ctest names a skipped test but not why: the test said so in its output.
  # Under CI a skip, or a part of a test left out, fails the run.
  tests/skips.sh "$dir" "$dir/ctest-output.txt"
}
echo "== normal build"
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGV_TESTS=ON
echo "== sanitizer build"
# Leaks inside the system's libraries (the session bus, X, GL) are not ours:
# tests/lsan.supp names them.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS="suppressions='$PWD/tests/lsan.supp'" \
  run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DGV_SANITIZE=ON -DGV_TESTS=ON
echo "== fuzz targets"
tests/fuzz/run.sh "${GV_FUZZ_SECONDS:-60}"
