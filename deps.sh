#!/usr/bin/env bash
# Installs the Debian packages a part of the work needs, by group:
#   ./deps.sh play    building and playing the game (play.sh runs this)
#   ./deps.sh test    running every test as well (test.sh runs this)
#   ./deps.sh GROUP...  several groups at once; ./deps.sh --list shows them
#   ./deps.sh         every group
# As root it runs apt-get for what is missing; otherwise it prints the
# apt-get line to run.
#
# One line per group below: its packages, and "@other" for a group it
# builds on. A new need goes into the group of the command that needs it; a
# new kind of work (a web build, a Debian package) gets a group of its own.
set -euo pipefail

declare -A GROUP=(
  [play]="g++ cmake ninja-build libsdl2-dev libpng-dev libx11-dev libenet-dev"
  [web]="@play emscripten node-acorn chromium python3 gzip"
  [test]="@play @web git libgtest-dev libgmock-dev libbenchmark-dev clang clang-format xvfb xfonts-base xdotool imagemagick x11-utils x11-xkb-utils xkb-data tmux sox python3 libxtst6 dpkg-dev file lintian"
)

if [ "${1:-}" = --help ]; then
  sed -n '2,8s/^# \{0,1\}//p' "$0"
  exit 0
fi
[ $# -gt 0 ] || set -- "${!GROUP[@]}"
if [ "$1" = --list ]; then
  for g in "${!GROUP[@]}"; do echo "$g: ${GROUP[$g]}"; done | sort
  exit 0
fi

packages=()
declare -A seen=()
add_group() {
  local g=$1 item
  [ -n "${GROUP[$g]+set}" ] || {
    echo "deps.sh: no group \"$g\" (there are: ${!GROUP[*]})" >&2
    exit 2
  }
  [ -z "${seen[@$g]+set}" ] || return 0
  seen[@$g]=1
  for item in ${GROUP[$g]}; do
    if [ "${item#@}" != "$item" ]; then
      add_group "${item#@}"
    elif [ -z "${seen[$item]+set}" ]; then
      seen[$item]=1
      packages+=("$item")
    fi
  done
}
for g in "$@"; do add_group "$g"; done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  echo "deps.sh: installing ${missing[*]}" >&2
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages. Run as root:" >&2
  echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
