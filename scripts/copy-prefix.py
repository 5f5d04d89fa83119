#!/usr/bin/env python3
"""Copies a Wine prefix that another test's wineserver may be saving at that moment.

The wineserver saves a hive as reg<n>.tmp and renames it over system.reg or user.reg, so a
plain `cp -a` fails when a temporary file goes between its listing and its copy. Here the
temporary files are left out and an entry that goes before it is copied is skipped; a hive
is read whole, before or after its rename. Symbolic links (dosdevices/z: is /) are copied as
links, never followed. Any other error fails the copy.

Usage: copy-prefix.py <prefix> <copy>   (<copy> must not exist)
"""
import os
import re
import shutil
import sys

TRANSIENT = re.compile(r"reg[0-9a-f]+\.tmp\Z")


def copy_dir(src, dst):
    with os.scandir(src) as entries:
        os.mkdir(dst)
        for entry in entries:
            if TRANSIENT.match(entry.name):
                continue
            to = os.path.join(dst, entry.name)
            try:
                if entry.is_symlink():
                    os.symlink(os.readlink(entry.path), to)
                elif entry.is_dir(follow_symlinks=False):
                    copy_dir(entry.path, to)
                else:
                    shutil.copy2(entry.path, to, follow_symlinks=False)
            except FileNotFoundError as e:
                if os.path.lexists(entry.path):
                    raise
                print(f"left out {entry.path}: gone before it was copied ({e.strerror})",
                      file=sys.stderr)
    shutil.copystat(src, dst, follow_symlinks=False)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: copy-prefix.py <prefix> <copy>")
    src, dst = sys.argv[1], sys.argv[2]
    try:
        copy_dir(src, dst)
    except OSError as e:
        sys.exit(f"could not copy {src} to {dst}: {e}")


if __name__ == "__main__":
    main()
