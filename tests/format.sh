#!/usr/bin/env bash
# Every C++ source and header of the tree is as clang-format (the tree's
# .clang-format) leaves it; the files that are not are named.
#   tests/format.sh CLANG_FORMAT SOURCE_DIR
# In a git checkout the files are the tracked ones; in a tree without its
# history (an unpacked archive) every one in it but the build directories.
# Finding none at all is a failure, never a pass.
set -u
cf=$1
cd "$2" || exit 1
if command -v git >/dev/null && top=$(git rev-parse --show-toplevel 2>/dev/null) && [ "$top" -ef . ]; then
  list=$(git ls-files '*.cpp' '*.h')
else
  list=$(find . \( -path './build*' -o -path './.git' \) -prune -o \
    \( -name '*.cpp' -o -name '*.h' \) -type f -print | sed 's|^\./||' | sort)
fi
[ -n "$list" ] || { echo "FAIL: no C++ sources found in $PWD"; exit 1; }
if ! tr '\n' '\0' <<<"$list" | xargs -0 "$cf" --dry-run -Werror; then
  echo "FAIL: the files named above are not as clang-format leaves them (clang-format -i FILE)"
  exit 1
fi
echo "format: $(wc -l <<<"$list") files as clang-format leaves them"
