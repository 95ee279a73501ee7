#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each for SECONDS, starting from its
# seed corpus in tests/fuzz/corpus/<target>/. Any finding fails the run: the
# crash file is printed (path and bytes). New inputs the fuzzer finds go into
# the build directory, never into the tree.
#   tests/fuzz/run.sh [SECONDS]            (default 60)
#   GV_FUZZ_JOBS=N     targets run side by side (default: 2, or 1 on one core)
#   GV_FUZZ_BUILD=DIR  build directory (default build-fuzz)
set -uo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${GV_FUZZ_BUILD:-$root/build-fuzz}
cores=$(nproc)
jobs=${GV_FUZZ_JOBS:-$((cores >= 2 ? 2 : 1))}

command -v clang++ >/dev/null || { echo "fuzz: clang++ not found" >&2; exit 1; }
echo "fuzz: building in $build"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGV_FUZZ=ON -DGV_SANITIZE=ON -DGV_TESTS=OFF -DGV_WERROR=OFF \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null || exit 1
cmake --build "$build" -j "$cores" --target fuzz || exit 1

targets=()
for src in "$root"/tests/fuzz/*_fuzz.cpp; do targets+=("$(basename "$src" .cpp)"); done
logs=$build/fuzz-logs
rm -rf "$logs" "$build/fuzz-crashes"
mkdir -p "$logs" "$build/fuzz-crashes"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run_one() {
  local t=$1 work=$build/fuzz-work/$1 seeds=$root/tests/fuzz/corpus/$1
  mkdir -p "$work" "$seeds"
  "$build/tests/fuzz/$t" "$work" "$seeds" -max_total_time="$seconds" -timeout=20 \
    -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-crashes/$t-" >"$logs/$t.log" 2>&1
  echo $? >"$logs/$t.rc"
}

running=0
for t in "${targets[@]}"; do
  echo "fuzz: $t for ${seconds}s"
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

failed=0
for t in "${targets[@]}"; do
  rc=$(cat "$logs/$t.rc" 2>/dev/null || echo 1)
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$logs/$t.log" | grep -o '[0-9]*$')
  secs=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$logs/$t.log" | grep -o '[0-9]*$')
  if [ "$rc" = 0 ]; then
    echo "fuzz: $t ok: ${runs:-?} runs, ${secs:-?}/s"
  else
    failed=1
    echo "fuzz: $t FAILED (exit $rc); its log:"
    tail -n 60 "$logs/$t.log"
    for crash in "$build/fuzz-crashes/$t-"*; do
      [ -e "$crash" ] || continue
      echo "fuzz: crash file $crash:"
      od -A d -t x1 "$crash" | head -n 20
    done
  fi
done
exit "$failed"
