#!/bin/bash
# Nothing above the host can see SDL: a game file compiled with the game's
# own flags (those of a file of the shell, the top floor, which sees every
# floor below it) cannot include <SDL.h>, nor a host header that includes it,
# while the host's own flags find both.
# Usage: sdl_hidden.sh CXX GAME_FLAGS_FILE HOST_FLAGS_FILE
set -u
cxx=$1
game_flags=$2
host_flags=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# compile NAME FLAGS_FILE TEXT: 0 when the text compiles; the compiler's
# words in $work/NAME.log.
compile() {
  local name=$1 flags=$2
  printf '%s\n' "$3" >"$work/$name.cpp"
  local args=()
  while IFS= read -r line; do [ -n "$line" ] && args+=("$line"); done <"$flags"
  "$cxx" -std=c++20 -fsyntax-only "${args[@]}" "$work/$name.cpp" >"$work/$name.log" 2>&1
}

must_compile() {
  if ! compile "$@"; then
    echo "FAIL: $1 does not compile, so the test proves nothing:"
    cat "$work/$1.log"
    failures=$((failures + 1))
  fi
}

# must_fail NAME FLAGS TEXT: the text must fail for want of SDL.h, not for
# any other reason.
must_fail() {
  if compile "$@"; then
    echo "FAIL: $1 compiles: a game file sees SDL"
    failures=$((failures + 1))
  elif ! grep -q "SDL.h: No such file" "$work/$1.log"; then
    echo "FAIL: $1 fails, but not for want of SDL.h:"
    cat "$work/$1.log"
    failures=$((failures + 1))
  else
    echo "ok: $1 fails: $(grep -m1 'SDL.h' "$work/$1.log")"
  fi
}

# The game's flags are real: every floor and the host's interface are found.
must_compile game_sees_its_floors "$game_flags" '#include "shell/main.h"
#include "editor/editor.h"
#include "play/rules.h"
#include "screen/display.h"
#include "cave/engine.h"
#include "base/keyhand.h"
#include "platform/zor_v13.h"
#include "host/host.h"
int main() { return CAVE_LX; }'
# The host's flags find SDL, so what fails below fails for the layering.
must_compile host_sees_sdl "$host_flags" '#include <SDL.h>
#include "host/window/sdl_present.h"
int main() { return SDL_Init(0); }'

must_fail game_includes_sdl "$game_flags" '#include "cave/engine.h"
#include <SDL.h>
int main() { return SDL_Init(0); }'
must_fail game_includes_sdl_present "$game_flags" '#include "screen/display.h"
#include "host/window/sdl_present.h"
int main() { return 0; }'
must_fail game_includes_sdl_pads "$game_flags" '#include "host/window/sdl_pads.h"
int main() { return 0; }'

[ "$failures" -eq 0 ] || exit 1
echo "a game file cannot see SDL"
