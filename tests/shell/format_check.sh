#!/bin/bash
# The format test (tests/format.sh) checks the files in a git checkout and in
# a tree without its history alike: a file clang-format would change fails
# it, named; a tree with no sources at all fails it too.
# Arguments: gravonite setup gvtool datadir (unused). Exit 77 = skipped (see
# need.bash).
set -u
source "$(dirname "$0")/need.bash"
need_tools clang-format git
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
# tree DIR FILE...: a scratch tree with the project's .clang-format.
tree() {
  local dir=$work/$1 f
  shift
  mkdir -p "$dir/game"
  cp "$root/.clang-format" "$dir/"
  for f in "$@"; do
    case $f in
      good.cpp) printf 'int add(int a, int b) {\n  return a + b;\n}\n' >"$dir/game/$f" ;;
      bad.cpp) printf 'int  add( int a,int b ){return a+b;}\n' >"$dir/game/$f" ;;
      build) mkdir -p "$dir/build/gen" && printf 'int  x ;\n' >"$dir/build/gen/made.cpp" ;;
    esac
  done
}
# expect DIR CODE TEXT
expect() {
  local out code
  out=$(bash "$root/tests/format.sh" clang-format "$work/$1" 2>&1)
  code=$?
  if [ $code != "$2" ] || ! grep -qF -- "$3" <<<"$out"; then
    echo "FAIL: format.sh in $1: exit $code, said: $out"
    echo "  expected exit $2 and \"$3\""
    failed=1
  fi
}
tree plain good.cpp bad.cpp build
expect plain 1 "game/bad.cpp"
tree plain_good good.cpp build
expect plain_good 0 "format: 1 files"
tree empty
expect empty 1 "FAIL: no C++ sources"
# In a git checkout the tracked files count.
tree repo good.cpp bad.cpp
git -C "$work/repo" init -q
git -C "$work/repo" add game/bad.cpp .clang-format
expect repo 1 "game/bad.cpp"
[ $failed = 0 ] && echo "format test: checks a git checkout and an unpacked tree, never passes on nothing"
exit $failed
