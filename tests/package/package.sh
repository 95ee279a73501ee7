#!/bin/bash
# The Debian package, built from the build tree and used as a player would.
#   package.sh BUILD_DIR unpacked   builds it (cpack), checks it with lintian,
#       unpacks it into a scratch root and, as an ordinary user in an empty
#       directory, plays into level 1 (the picture the same as the build
#       tree's), saves a level in the editor and runs setup: what they write
#       is in that user's ~/.local/share/gravonite, the installed data is
#       untouched.
#   package.sh BUILD_DIR install    (CI) installs it with apt-get, runs the
#       game from PATH, and removes it again.
#   package.sh BUILD_DIR readme     the README's commands on a fresh copy of
#       the tree: ./play.sh (here with --version, so it ends), then
#       `cmake --install build --prefix DIR` and `cpack -G DEB` in build/.
# A missing tool fails the test under CI and skips it (exit 77) elsewhere
# (tests/shell/need.bash).
set -u
BUILD=$(realpath "$1")
MODE=$2

source "$(dirname "$0")/../shell/need.bash"
missing() { cannot_run "$1 (./deps.sh test installs it)"; }
fail() {
  echo "FAIL: $*"
  exit 1
}
for tool in cpack dpkg-deb dpkg-shlibdeps lintian md5sum; do
  command -v "$tool" >/dev/null || missing "no $tool"
done
[ -x "$BUILD/gravonite" ] || fail "no gravonite program in $BUILD"
[ -f "$BUILD/CPackConfig.cmake" ] || fail "no CPack configuration in $BUILD"

work=$(mktemp -d)
chmod 755 "$work"  # the ordinary user reaches the package from here
trap '[ -n "${GV_KEEP:-}" ] || rm -rf "$work"' EXIT

if [ "$MODE" = readme ]; then
  src=$(cd "$(dirname "$0")/../.." && pwd)
  echo "== the README on a fresh tree: ./play.sh, cmake --install build, cpack -G DEB"
  mkdir "$work/tree"
  # The tree as a clone has it: no build directories, no history needed.
  (cd "$src" && tar --exclude='./build*' --exclude=./.git -cf - .) | tar -C "$work/tree" -xf - ||
    fail "cannot copy the tree"
  # Two jobs at most: the rest of the suite runs beside it.
  (cd "$work/tree" && CMAKE_BUILD_PARALLEL_LEVEL=2 ./play.sh --version) >"$work/play.log" 2>&1 ||
    { tail -30 "$work/play.log"; fail "./play.sh did not build and start the game"; }
  grep -q '^gravonite [0-9]' "$work/play.log" || { cat "$work/play.log"; fail "./play.sh --version printed no version"; }
  (cd "$work/tree" && cmake --install build --prefix "$work/prefix") >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "cmake --install build fails right after ./play.sh"; }
  for f in games/gravonite games/gravonite-setup games/gvtool share/gravonite/game.cfg \
    share/gravonite/gfx/p_star.vgi share/gravonite/levels/1.gvc share/man/man6/gravonite.6.gz \
    share/man/man1/gvtool.1.gz share/applications/gravonite.desktop \
    share/icons/hicolor/256x256/apps/gravonite.png share/doc/gravonite/README.md; do
    [ -e "$work/prefix/$f" ] || fail "cmake --install after ./play.sh installed no $f"
  done
  (cd "$work/tree/build" && cpack -G DEB) >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack -G DEB fails right after ./play.sh"; }
  ls "$work"/tree/build/gravonite_*_amd64.deb >/dev/null 2>&1 || fail "cpack made no package in build/"
  echo "README: ./play.sh, then cmake --install build and cpack -G DEB work"
  echo "PASS"
  exit 0
fi

# The user the game runs as: an ordinary one, never root (root may write
# anywhere, and the test is about a player who may not).
if [ "$(id -u)" -eq 0 ]; then
  command -v runuser >/dev/null || missing "no runuser to run as an ordinary user"
  PLAYER=nobody
  as_player() { runuser -u "$PLAYER" -- env -i PATH="$PATH" HOME="$work/home" "$@"; }
else
  PLAYER=$(id -un)
  as_player() { env -i PATH="$PATH" HOME="$work/home" "$@"; }
fi
mkdir -p "$work/home" "$work/play" "$work/tree"
[ "$(id -u)" -eq 0 ] && chown "$PLAYER" "$work/home" "$work/play"

echo "== building the package"
cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack could not build the package"; }
deb=$(ls "$work"/pkg/gravonite_*_amd64.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "cpack made no gravonite_VERSION_amd64.deb"
echo "package: $(basename "$deb") ($(stat -c %s "$deb") bytes)"
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || fail "the package does not depend on SDL2"
lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log"; fail "lintian finds errors in the package"; }

# The script of a short game: from the main menu to "<Jouer>", the standard
# levels, level 1 (a key cuts its pause short), a picture, then Escape.
key() { printf '@+%d press %s\n@+3 release %s\n' "${2:-40}" "$1" "$1"; }
game_script() {
  key down 120
  key down
  key enter
  key up
  key enter
  key space 20
  printf '@+30 shot %s\n' "$1"
  key esc
  printf '@+60 quit\n'
}
# The editor: in, SAVE (the button at 250,115 of the screen, x counted twice
# by the driver), the name, Enter, a key for the message, then out.
click() { printf '@+6 mouse %d %d none\n@+6 mouse %d %d left\n@+6 mouse %d %d none\n' \
  $(($1 * 2)) "$2" $(($1 * 2)) "$2" $(($1 * 2)) "$2"; }
editor_script() {
  key down 150
  key enter 30
  printf '@+120 mouse 40 20 none\n'
  click 250 115
  printf '@+10 type "%s"\n' "$1"
  key enter 12
  key space 20
  printf '@+30 quit\n'
}
setup_script() {
  local f=10 k
  for k in space w s a d up down left right enter; do
    printf '@%d press %s\n@%d release %s\n' $f "$k" $((f + 1)) "$k"
    f=$((f + 5))
  done
}

# Runs a headless program as the player in the empty play directory.
# Args: program script-file [arguments...]
run_player() {
  local prog=$1 script=$2
  shift 2
  (cd "$work/play" && as_player SDL_AUDIODRIVER=dummy "$prog" --headless --script "$script" "$@")
}

checksum() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 md5sum); }

if [ "$MODE" = unpacked ]; then
  echo "== unpacked into a scratch root, played by $PLAYER"
  dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb cannot unpack the package"
  chmod 755 "$work/root"
  share="$work/root/usr/share/gravonite"
  [ -f "$share/game.cfg" ] && [ -f "$share/gfx/p_star.vgi" ] && [ -f "$share/levels/1.gvc" ] ||
    fail "the package holds no game data in /usr/share/gravonite"
  for f in usr/games/gravonite usr/games/gravonite-setup usr/games/gvtool \
    usr/share/applications/gravonite.desktop usr/share/icons/hicolor/256x256/apps/gravonite.png \
    usr/share/man/man6/gravonite.6.gz usr/share/doc/gravonite/copyright; do
    [ -e "$work/root/$f" ] || fail "the package has no /$f"
  done
  before=$(checksum "$share")

  # The manual page lists what --help lists: every exit code, the controls.
  man6=$(gzip -dc "$work/root/usr/share/man/man6/gravonite.6.gz")
  grep -qx '.SH CONTROLS' <<<"$man6" || fail "the gravonite manual page has no CONTROLS"
  codes=$(sed -n '/^\.SH EXIT STATUS/,/^\.SH /s/^\.B \([0-9]*\)$/\1/p' <<<"$man6" | tr '\n' ' ')
  help_codes=$("$BUILD/gravonite" --help | sed -n '/^Exit codes:/,$s/^  \([0-9]\)  .*/\1/p' | tr '\n' ' ')
  [ -n "$help_codes" ] && [ "$codes" = "$help_codes" ] ||
    fail "the manual page lists the exit codes \"$codes\", --help \"$help_codes\""
  for k in Escape Tab F4 F5 Alt+Enter "E, X, S, D" "Ctrl+Z"; do
    grep -qF -- "$k" <<<"$man6" || fail "the manual page's controls do not name $k"
  done
  # Every picture or page an installed doc links to is installed with it.
  doc="$work/root/usr/share/doc/gravonite"
  for md in "$doc"/*.md; do
    for link in $(grep -o '](\([^)#]*\))' "$md" | sed 's/^](\(.*\))$/\1/' | grep -v '^[a-z]*:'); do
      [ -e "$(dirname "$md")/$link" ] || fail "$(basename "$md") links to $link, which is not installed"
    done
  done
  # gvtool tells its version, the game's.
  [ "$("$work/root/usr/games/gvtool" --version)" = "gvtool $("$BUILD/gravonite" --version | cut -d' ' -f2)" ] ||
    fail "gvtool --version does not give the game's version"

  game_script "$work/play/level1.png" >"$work/play/game.gvs"
  run_player "$work/root/usr/games/gravonite" "$work/play/game.gvs" >"$work/game.log" 2>&1
  code=$?
  [ $code -eq 4 ] || { cat "$work/game.log"; fail "the installed game ended with code $code, not 4 (quit)"; }
  # The same session in the build tree's own data directory, by a player as
  # new as the one above (a home of its own: the runner's progress and
  # options would change what the game shows).
  mkdir -p "$work/tree" "$work/tree-home"
  cp -r "$BUILD/data/." "$work/tree/"
  game_script "$work/tree-level1.png" >"$work/tree.gvs"
  XDG_DATA_HOME="$work/tree-home" SDL_AUDIODRIVER=dummy "$BUILD/gravonite" --headless --data "$work/tree" --script "$work/tree.gvs" \
    >"$work/tree.log" 2>&1
  [ -f "$work/play/level1.png" ] || fail "the installed game took no picture of level 1"
  cmp -s "$work/play/level1.png" "$work/tree-level1.png" ||
    fail "level 1 from the package does not look as in the build tree"

  editor_script paquet >"$work/play/editor.gvs"
  run_player "$work/root/usr/games/gravonite" "$work/play/editor.gvs" >"$work/editor.log" 2>&1
  saved=$(find "$work/home/.local/share/gravonite" -iname 'paquet.gvc' 2>/dev/null | head -n 1)
  [ -n "$saved" ] || { cat "$work/editor.log"; fail "the level saved in the editor is not in ~/.local/share/gravonite"; }
  echo "saved: ${saved#"$work"/home/}"

  setup_script >"$work/play/setup.gvs"
  run_player "$work/root/usr/games/gravonite-setup" "$work/play/setup.gvs" >"$work/setup.log" 2>&1
  kb="$work/home/.local/share/gravonite/keyboard.dat"
  [ "$(od -An -tx1 "$kb" 2>/dev/null | tr -d ' \n')" = 111f1e2048504b4d ] ||
    { cat "$work/setup.log"; fail "setup's keyboard.dat is not in ~/.local/share/gravonite"; }
  [ ! -e "$work/play/keyboard.dat" ] || fail "setup wrote keyboard.dat into the directory it ran in"

  [ "$(checksum "$share")" = "$before" ] || fail "the installed data changed"
  [ -z "$(find "$share" -newer "$deb" -print -quit)" ] || fail "something was written into the installed data"
  echo "PASS"
  exit 0
fi

if [ "$MODE" = install ]; then
  under_ci || cannot_run "installing the package on this machine is done under CI only"
  [ "$(id -u)" -eq 0 ] || missing "installing the package needs root"
  command -v apt-get >/dev/null || missing "no apt-get"
  dpkg -s gravonite >/dev/null 2>&1 && fail "a gravonite package is already installed; this test will not replace it"
  echo "== apt-get install $(basename "$deb")"
  cp "$deb" "$work/"
  (cd "$work" && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$(basename "$deb")") \
    >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get cannot install the package"; }
  remove() { dpkg -r gravonite >"$work/remove.log" 2>&1; }
  trap 'remove; rm -rf "$work"' EXIT
  export PATH="$PATH:/usr/games"  # as on every Debian user's PATH
  version=$(as_player gravonite --version) || fail "gravonite --version from PATH failed"
  echo "installed: $version"
  game_script "$work/play/level1.png" >"$work/play/game.gvs"
  run_player gravonite "$work/play/game.gvs" >"$work/game.log" 2>&1
  code=$?
  [ $code -eq 4 ] || { cat "$work/game.log"; fail "the installed game ended with code $code, not 4"; }
  [ -f "$work/play/level1.png" ] || fail "the installed game took no picture of level 1"
  remove || { cat "$work/remove.log"; fail "dpkg -r gravonite failed"; }
  trap 'rm -rf "$work"' EXIT
  dpkg -s gravonite >/dev/null 2>&1 && fail "the package is still installed after dpkg -r"
  [ ! -e /usr/share/gravonite ] && [ ! -e /usr/games/gravonite ] || fail "dpkg -r left files behind"
  echo "PASS"
  exit 0
fi
fail "unknown mode $MODE"
