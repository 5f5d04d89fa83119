#!/usr/bin/env bash
# The copy of the Wine prefix (scripts/copy-prefix.py) made while a wineserver is saving
# it: a writer saves a 3 MB hive as reg<n>.tmp and renames it over system.reg, again and
# again, as a test running beside it does. Every copy must succeed, hold a whole hive and
# no temporary file, keep dosdevices' links as links, and keep the files' modes.
# Usage: prefix_copy_test.sh <checkout>
set -uo pipefail
repo="$1"
work="$(mktemp -d)"
writer=""
trap '[ -n "$writer" ] && kill "$writer" 2>/dev/null; wait; rm -rf "$work"' EXIT

fail() { echo "FAILED: $*" >&2; exit 1; }

prefix="$work/prefix"
mkdir -p "$prefix/dosdevices" "$prefix/drive_c/windows/Fonts"
ln -s / "$prefix/dosdevices/z:"
ln -s ../drive_c "$prefix/dosdevices/c:"
echo "WINE REGISTRY Version 2" >"$prefix/user.reg"
printf 'font' >"$prefix/drive_c/windows/Fonts/tahoma.ttf"
printf 'lock' >"$prefix/wineserver" && chmod 400 "$prefix/wineserver"
head -c 3000000 /dev/urandom >"$work/hive"

python3 - "$prefix" "$work/hive" <<'PY' &
import os, sys
prefix, hive = sys.argv[1], sys.argv[2]
body = open(hive, "rb").read()
n = 0
while True:
    tmp = os.path.join(prefix, "reg%x%04x.tmp" % (os.getpid(), n % 16))
    with open(tmp, "wb") as f:
        f.write(body)
    os.rename(tmp, os.path.join(prefix, "system.reg"))
    n += 1
PY
writer=$!
for i in $(seq 50); do [ -f "$prefix/system.reg" ] && break; sleep 0.1; done
[ -f "$prefix/system.reg" ] || fail "the writer saved no hive"

for i in $(seq 15); do
  copy="$work/copy$i"
  out="$(python3 "$repo/scripts/copy-prefix.py" "$prefix" "$copy" 2>&1)" ||
    fail "copy $i failed: $out"
  kill -0 "$writer" 2>/dev/null || fail "the writer stopped"
  cmp -s "$work/hive" "$copy/system.reg" ||
    fail "copy $i holds a partial hive ($(wc -c <"$copy/system.reg") bytes)"
  tmp="$(find "$copy" -name 'reg*.tmp')"
  [ -z "$tmp" ] || fail "copy $i holds a temporary file: $tmp"
  [ "$(readlink "$copy/dosdevices/z:")" = / ] && [ "$(readlink "$copy/dosdevices/c:")" = ../drive_c ] ||
    fail "copy $i changed dosdevices' links"
  [ "$(stat -c %a "$copy/wineserver")" = 400 ] && [ "$(cat "$copy/drive_c/windows/Fonts/tahoma.ttf")" = font ] ||
    fail "copy $i changed a file"
  rm -rf "$copy"
done
echo "ok: 15 copies while the hive was saved again and again"

mkdir "$work/taken"
python3 "$repo/scripts/copy-prefix.py" "$prefix" "$work/taken" 2>/dev/null &&
  fail "a copy over an existing folder succeeded"
python3 "$repo/scripts/copy-prefix.py" "$work/none" "$work/none-copy" 2>/dev/null &&
  fail "a copy of a missing prefix succeeded"
echo "ok: a copy fails on an existing target and on a missing prefix"
