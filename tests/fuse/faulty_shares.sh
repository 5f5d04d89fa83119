#!/usr/bin/env bash
# Mounts the faulty file system once per case of tests/gui/faulty_disk_test.cpp under
# a fresh folder, runs the given command with QM_FAULTY_ROOT naming that folder, and
# unmounts. Mounting needs root and /dev/fuse: without them it says why and fails
# where the run needs the test (QM_FAULTY_DISK=required: make test), or exits 77, which
# ctest reports as skipped (make check as a user, a test run by hand).
# Usage: faulty_shares.sh <faultfs> <command> [args...]
set -uo pipefail

faultfs="$1"; shift
why=""
if [ "$(id -u)" != 0 ]; then
  why="mounting the faulty file system needs root (make test as root runs this test)"
elif [ ! -c /dev/fuse ] || [ ! -r /dev/fuse ] || [ ! -w /dev/fuse ]; then
  why="/dev/fuse is missing or not usable"
fi
if [ -n "$why" ]; then
  [ "${QM_FAULTY_DISK:-}" = required ] && { echo "faulty_shares: $why" >&2; exit 1; }
  echo "not run: $why"
  exit 77
fi

root="$(mktemp -d /tmp/qm-faulty-XXXXXX)"
mounted=()
cleanup() {
  for m in "${mounted[@]}"; do umount "$m" 2>/dev/null || umount -l "$m"; done
  rm -rf "$root"
}
trap cleanup EXIT

# share <case> <fault>...: the case's folder, failing as told (faultfs --fault), or
# with a file another program replaces once written (replace:PATTERN:TEXT, faultfs --replace).
share() {
  local name="$1" args=() f; shift
  for f in "$@"; do
    case "$f" in
      replace:*) args+=(--replace "${f#replace:}") ;;
      *) args+=(--fault "$f") ;;
    esac
  done
  mkdir -p "$root/disk/$name" "$root/share/$name"
  "$faultfs" "${args[@]}" "$root/disk/$name" "$root/share/$name" || {
    echo "faulty_shares: $faultfs could not mount $name" >&2; exit 1; }
  mounted+=("$root/share/$name")
}

share pass
share fsync-eio fsync:EIO:chequera.dbf
share fsync-enospc fsync:ENOSPC:chequera.dbf
share disk-full write:ENOSPC:chequera.dbf:100
share log-fails fsync:EIO:chequera.dbf write:ENOSPC:Error.log:64
share log-replaced fsync:EIO:chequera.dbf "replace:Error.log:written by another program"

QM_FAULTY_ROOT="$root" "$@"
