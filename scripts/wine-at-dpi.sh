#!/usr/bin/env bash
# Runs a Windows x86-64 program at a display scale: in a private copy of the Wine prefix
# whose display has <dpi> pixels per inch (qm_use_dpi_prefix, scripts/wine-env.sh), inside
# that copy's own Wine desktop on the current DISPLAY. Passes the program's exit code
# through and ends the copy's Wine session; the shared prefix is not touched.
# Usage: scripts/wine-at-dpi.sh <dpi> program.exe [args...]
set -uo pipefail
[ $# -ge 2 ] || { echo "usage: $0 <dpi> program.exe [args...]" >&2; exit 2; }
dpi="$1"; shift
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
qm_display_usable || { echo "no X display (run it through scripts/wine-ctest.sh)" >&2; exit 2; }
qm_use_dpi_prefix "$dpi" || { echo "could not make the prefix at $dpi DPI" >&2; exit 1; }
trap qm_wine_cleanup EXIT
qm_start_desktop 1280x1024 || exit 1
QM_EXPECT_DPI="$dpi" "$QM_WINE" "$@"
