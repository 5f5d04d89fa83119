#!/usr/bin/env bash
# The test bundle of one Windows tree, packed as make dist packs it and run under Wine in a
# folder away from the build tree (scripts/test-stages.sh, run_bundle):
#   scripts/test-bundle.sh win64     under wine64 (make test runs this one too)
#   scripts/test-bundle.sh win32     under Wine's 32-bit loader through QEMU (make test32)
# Builds the tree (all of it: every test program) and the stripped quilmoro.exe first.
# Reports: build/logs/bundle-<tree>.txt and .xml.
# A run as root gives what it made in another user's checkout back to that user.
[ -n "${QM_AS_OWNER:-}" ] || exec "$(dirname "${BASH_SOURCE[0]}")/as-owner.sh" "${BASH_SOURCE[0]}" "$@"
set -uo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
repo="$(pwd)"
jobs="${QM_JOBS:-2}"
logs="$repo/build/logs"
tree="${1:-}"
case "$tree" in
  win64) toolchain=x86_64 ;;
  win32) toolchain=i686 ;;
  *) echo "usage: $0 win64|win32" >&2; exit 2 ;;
esac

source "$repo/scripts/set-up-first.sh"
qm_set_up_first "$repo/scripts/test-bundle.sh" "$@"
mkdir -p "$logs"
source "$repo/scripts/wine-env.sh"
source "$repo/scripts/build-tree.sh"
source "$repo/scripts/test-stages.sh"
trap qm_wine_cleanup EXIT
trap 'exit 130' INT TERM
export LC_ALL="${QM_TEST_LOCALE:-en_US.UTF-8}"
unset DISPLAY

build "$tree" all || exit 1
SOURCE_DATE_EPOCH=0 "$toolchain-w64-mingw32-strip" --strip-all -o "$repo/build/$tree/quilmoro-stripped.exe" \
  "$repo/build/$tree/app/quilmoro.exe" || exit 1
qm_lock_prefix
qm_start_xvfb 1280x1024 && qm_ensure_prefix && qm_start_desktop 1280x1024 || exit 1
if [ "$tree" = win32 ]; then
  qm_i686_ready && qm_prefix_has_i686 || { echo "32-bit programs cannot run here" >&2; exit 1; }
  # Every start is emulated: the tests' waits are longer (tests/gui/driver.h, Patience).
  export QM_GUI_PATIENCE="${QM_GUI_PATIENCE:-20}"
  run_bundle win32 "$QM_WINE32"
else
  run_bundle win64 "$QM_WINE"
fi
