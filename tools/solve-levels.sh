#!/usr/bin/env bash
# Runs gvtool solve on every standard level (assets/levels/NN.txt) with its
# solution lines taken out, and prints one line per level with the outcome,
# the moves, the states and the time, then how many were solved.
#
#   tools/solve-levels.sh [GVTOOL] [SECONDS] [PARALLEL]
#
# GVTOOL defaults to build/gvtool, SECONDS (the limit per level) to 120,
# PARALLEL (levels solved at a time) to 1. A measurement, not a test: it
# takes up to SECONDS per level.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
gvtool=${1:-$here/build/gvtool}
seconds=${2:-120}
parallel=${3:-1}
work=$(mktemp -d /tmp/gv_solve_XXXXXX)
trap 'rm -rf "$work"' EXIT

one() {
  local level=$1 name
  name=$(basename "$level" .txt)
  grep -v '^solution' "$level" >"$work/$name.txt"
  local start end rc out
  start=$(date +%s%N)
  out=$("$gvtool" solve "$work/$name.txt" --seconds "$seconds" --quiet 2>&1)
  rc=$?
  end=$(date +%s%N)
  local moves
  moves=$(sed -n 's/.*solved: \([0-9]*\) moves.*/\1/p' <<<"$out")
  local states
  states=$(grep -o '[0-9]* states' <<<"$out" | head -1)
  printf '%s %s %s %s %.1f s\n' "$name" "$([ $rc = 0 ] && echo solved || echo NOT)" \
    "${moves:--}" "${states:--}" "$(awk -v a="$start" -v b="$end" 'BEGIN{print (b-a)/1e9}')" >"$work/$name.result"
  [ $rc = 0 ] || sed -n '$p' <<<"$out" >>"$work/$name.result"
}
export -f one
export gvtool seconds work
ls "$here"/assets/levels/[0-9][0-9].txt | xargs -P "$parallel" -I{} bash -c 'one {}'
cat "$work"/*.result
solved=$(grep -c ' solved ' "$work"/*.result | awk -F: '{s+=$2} END{print s}')
total=$(ls "$work"/*.result | wc -l)
echo "solved $solved of $total levels within $seconds s each"
