#!/usr/bin/env bash
# The layer check (scripts/check-layers.sh) on a copy of the layers in a scratch git
# checkout: it passes on the tree as it is and fails, naming the cause, on an include that
# points up the layers, on a table of layers it cannot find, on a copy that git cannot
# read because it is no checkout, and (as root) on one that git refuses to read because
# another user owns it ("dubious ownership").
# Usage: layers_check_test.sh <checkout>
set -uo pipefail
repo="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
layers=(ground platform table kit handler app)

fail() { echo "FAILED: $*" >&2; exit 1; }

# copy <name>: the layers, the table and the check in $work/<name>, committed.
copy() {
  local tree="$work/$1"
  mkdir -p "$tree/docs" "$tree/scripts"
  cp -r "${layers[@]/#/$repo/}" "$tree/" &&
    cp "$repo/docs/architecture.md" "$tree/docs/" &&
    cp "$repo/scripts/check-layers.sh" "$tree/scripts/" || fail "could not copy the layers"
  git -C "$tree" init -q && git -C "$tree" add -A &&
    git -C "$tree" -c user.name=test -c user.email=test@invalid commit -q -m layers ||
    fail "could not commit the copy"
}

# expect <name> <exit code> <text>: the check in the copy <name> exits so and says <text>.
expect() {
  local out rc
  out="$("$work/$1/scripts/check-layers.sh" 2>&1)"
  rc=$?
  [ "$rc" = "$2" ] && [[ "$out" == *"$3"* ]] ||
    fail "$1: exit $rc (expected $2) and not \"$3\" in: $out"
  echo "ok: $1: $3"
}

copy as-is
expect as-is 0 "every include and link is one the table in docs/architecture.md allows"

copy upward
echo '#include "handler/errorsys.h"' >>"$work/upward/table/dbcreate.cpp"
expect upward 1 "table/dbcreate.cpp:$(wc -l <"$work/upward/table/dbcreate.cpp"): includes handler/errorsys.h, but table/ may include only from: ground platform table (docs/architecture.md)"

copy no-table
sed -i '/^| `/d' "$work/no-table/docs/architecture.md"
expect no-table 1 "docs/architecture.md: not one row for ground/ in the table of layers"

copy no-checkout
rm -rf "$work/no-checkout/.git"
expect no-checkout 1 "layers: git cannot read the tree (exit 128): fatal: not a git repository"

if [ "$(id -u)" = 0 ]; then
  copy not-ours
  chown -R 65534:65534 "$work/not-ours"
  expect not-ours 1 "layers: git cannot read the tree (exit 128): fatal: detected dubious ownership"
fi
