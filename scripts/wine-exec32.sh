#!/usr/bin/env bash
# Runs a Windows i686 program with Wine's 32-bit loader, which QEMU's user-mode emulator
# executes (scripts/setup.sh registers it), and passes its exit code through. Says plainly
# why when 32-bit programs cannot run here. Prefix and DISPLAY as for wine-exec.sh.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 program.exe [args...]" >&2; exit 2; }

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export QM_WINEPREFIX="${QM_WINEPREFIX:-${WINEPREFIX:-$(dirname "$here")/build/wineprefix}}"
source "$here/wine-env.sh"
qm_i686_ready || exit 1
if ! qm_prefix_has_i686; then
  echo "The Wine prefix $WINEPREFIX has no 32-bit half (drive_c/windows/syswow64): it was made" \
       "before 32-bit programs could run. Remove it; the next test run makes it anew." >&2
  exit 1
fi
exec "$QM_WINE32" "$@"
