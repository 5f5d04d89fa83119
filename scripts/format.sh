#!/usr/bin/env bash
# The C and C++ sources of the product and of the tests, laid out as .clang-format says.
#   scripts/format.sh           formats them in place (make format)
#   scripts/format.sh --check   changes nothing; names each file that differs, and fails (make test)
#   scripts/format.sh --list    names the files it covers
# clang-format 14 (Debian 12) and 19 (Debian 13) give the same layout with these options.
# QM_CLANG_FORMAT names another clang-format.
# A run as root gives what it made in another user's checkout back to that user.
[ -n "${QM_AS_OWNER:-}" ] || exec "$(dirname "${BASH_SOURCE[0]}")/as-owner.sh" "${BASH_SOURCE[0]}" "$@"
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

mode="${1:-format}"
case "$mode" in format|--check|--list) ;; *) echo "usage: $0 [--check|--list]" >&2; exit 2 ;; esac
folders=(ground platform table kit handler app tests scripts)
mapfile -t files < <(find "${folders[@]}" -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) | sort)
if [ "$mode" = --list ]; then printf '%s\n' "${files[@]}"; exit 0; fi

tool="${QM_CLANG_FORMAT:-clang-format}"
if ! command -v "$tool" >/dev/null; then
  echo "format: $tool is not installed (scripts/setup.sh installs it, as make test does)" >&2
  exit 1
fi
if [ "$mode" = format ]; then
  "$tool" -i --style=file "${files[@]}" || exit 1
  echo "formatted ${#files[@]} files ($("$tool" --version | sed 's/.*version \([0-9.]*\).*/clang-format \1/'))"
  exit 0
fi
differ=()
for f in "${files[@]}"; do
  "$tool" --style=file "$f" | cmp -s - "$f" || differ+=("$f")
done
if [ ${#differ[@]} -gt 0 ]; then
  printf 'not as .clang-format lays it out: %s\n' "${differ[@]}"
  echo "${#differ[@]} of ${#files[@]} files differ: make format formats them"
  exit 1
fi
echo "${#files[@]} files as .clang-format lays them out"
