#!/usr/bin/env bash
# Prints the part of a build log from just before its first error to the end (at most
# 300 lines, without progress lines), so a failed quiet build still shows what went wrong.
log="$1"
first="$(grep -n -m1 -E 'error:|Error [0-9]+|CMake Error|undefined reference|No rule to make' "$log" | cut -d: -f1)"
start=$(( ${first:-1} > 3 ? ${first:-1} - 3 : 1 ))
tail -n +"$start" "$log" | grep -v -E '^\[ *[0-9]+%\]' | head -300
