#!/usr/bin/env bash
# Builds quilmoro.exe for Windows x86-64 and starts it under wine64 in run/, where the
# tables it creates appear. Without an X display it runs under Xvfb inside Wine's own
# desktop window and saves run/screenshot.png once the main window is up.
# A run as root gives what it made in another user's checkout back to that user.
[ -n "${QM_AS_OWNER:-}" ] || exec "$(dirname "${BASH_SOURCE[0]}")/as-owner.sh" "${BASH_SOURCE[0]}" "$@"
set -uo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
repo="$(pwd)"
tree="$repo/build/win64"
exe="$tree/app/quilmoro.exe"
caption="Modulo de cheques "

"$repo/scripts/setup.sh" run || exit 1
source "$repo/scripts/build-tree.sh"
source "$repo/scripts/wine-env.sh"
mkdir -p "$repo/build/logs"
# Ctrl+C: end every Wine process of the prefix (the program included) and stop. Wine
# runs in the background and the script waits for it, so the trap runs at once.
wine_pid=""
stop() {
  echo; echo "Stopping quilmoro.exe and Wine"
  qm_wine_cleanup
  [ -n "$wine_pid" ] && wait "$wine_pid" 2>/dev/null
  exit 130
}
trap qm_wine_cleanup EXIT
trap stop INT TERM
# The tests' prefix: it holds no desktop setting, so a real display shows a plain window.
# A 64-bit one is enough here; it is made (or checked) while the program is built.
qm_lock_prefix
prefix_log="$repo/build/logs/run-prefix.log"
qm_ensure_prefix 64 >"$prefix_log" 2>&1 &
prefix_pid=$!

echo "Building quilmoro.exe"
if ! qm_build_program "$tree" mingw-x86_64 "$repo/build/logs/run-build.log"; then
  echo "Build failed (full log: build/logs/run-build.log)" >&2
  exit 1
fi
[ -f "$exe" ] || { echo "No $exe after the build" >&2; exit 1; }

if kill -0 "$prefix_pid" 2>/dev/null; then
  qm_show_progress "$prefix_pid" "Creating the Wine prefix build/wineprefix (first start only):"
fi
wait "$prefix_pid" || { cat "$prefix_log" >&2; exit 1; }
mkdir -p "$repo/run"
cd "$repo/run"

if qm_display_usable; then
  echo "Starting quilmoro.exe on $DISPLAY (working folder run/); close its window or press Ctrl+C to end."
  "$QM_WINE" "$exe" &
  wine_pid=$!
  wait "$wine_pid"
  rc=$?
  wine_pid=""
  echo "quilmoro.exe ended with exit code $rc"
  exit $rc
fi

echo "No X display available: running under a virtual display (Xvfb) and taking a screenshot."
# A display was named but cannot be used: the virtual one may not be installed yet.
[ -n "${DISPLAY:-}" ] && { env -u DISPLAY "$repo/scripts/setup.sh" run || exit 1; }
unset DISPLAY
qm_start_xvfb 800x600 || exit 1
# Wine's desktop window draws the frames a window manager would otherwise draw.
winexe="Z:$(echo "$exe" | tr / '\\')"
"$QM_WINE" explorer /desktop=quilmoro,800x600 "$winexe" >/dev/null 2>&1 &
wine_pid=$!

up=0
for _ in $(seq 200); do
  if xwininfo -root -tree 2>/dev/null | grep -qF "\"$caption\""; then up=1; break; fi
  kill -0 "$wine_pid" 2>/dev/null || break
  sleep 0.1
done
if [ $up = 0 ]; then
  echo "The window \"$caption\" did not appear within 20 s." >&2
  import -window root "$repo/run/screenshot.png" 2>/dev/null &&
    echo "What the display showed: run/screenshot.png" >&2
  exit 1
fi
sleep 1   # let it paint
if ! import -window root "$repo/run/screenshot.png"; then
  echo "Could not take the screenshot." >&2
  exit 1
fi
qm_wine_cleanup
wait "$wine_pid" 2>/dev/null
echo "quilmoro.exe started and showed its window; screenshot: $repo/run/screenshot.png"
echo "(Its tables are created in run/ when \"Crear archivos\" is pressed; on a machine with a display, 'make run' shows the window itself.)"
