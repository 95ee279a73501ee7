#!/bin/bash
# The committed layout tables (host/terminal/xkb_layouts.inc) are what
# tools/xkb-layouts.py makes of this machine's xkb-data, when it is the
# version they were made from. Exit 77 = skipped (see need.bash).
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
table="$root/host/terminal/xkb_layouts.inc"
source "$(dirname "$0")/need.bash"
need_tools python3
[ -d /usr/share/X11/xkb/symbols ] && [ -f /usr/include/X11/keysymdef.h ] ||
  cannot_run "no xkb-data or keysymdef.h (./deps.sh test installs them)"
have=$(dpkg-query -W -f='${Version}' xkb-data 2>/dev/null)
made=$(sed -n '1s/.* from xkb-data \([^;]*\);.*/\1/p' "$table")
[ "$have" = "$made" ] || cannot_run "xkb-data $have here, the tables come from $made"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
python3 "$root/tools/xkb-layouts.py" >"$out" || { echo "the generator failed"; exit 1; }
if ! diff -u "$table" "$out"; then
  echo "host/terminal/xkb_layouts.inc is not what tools/xkb-layouts.py makes: rerun it"
  exit 1
fi
echo "layout tables: up to date"
