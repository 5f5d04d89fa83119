#!/usr/bin/env bash
# Builds quilmoro.exe for Windows x86-64 and starts it under wine64 in run/, where the
# tables it creates appear. Without an X display it runs under Xvfb inside Wine's own
# desktop window and saves run/screenshot.png once the main window is up.
set -uo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
repo="$(pwd)"
tree="$repo/build/win64"
exe="$tree/app/quilmoro.exe"
caption="Modulo de cheques "

"$repo/scripts/setup.sh" || exit 1
source "$repo/scripts/build-tree.sh"
mkdir -p "$repo/build/logs"
qm_fresh_tree "$tree"
echo "Building quilmoro.exe"
if ! { cmake -S "$repo" -B "$tree" -DCMAKE_BUILD_TYPE=Release \
         -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-x86_64.cmake" &&
       cmake --build "$tree" -j"${QM_JOBS:-2}" --target quilmoro; } >"$repo/build/logs/run-build.log" 2>&1; then
  "$repo/scripts/show-build-errors.sh" "$repo/build/logs/run-build.log"
  echo "Build failed (full log: build/logs/run-build.log)" >&2
  exit 1
fi
[ -f "$exe" ] || { echo "No $exe after the build" >&2; exit 1; }

source "$repo/scripts/wine-env.sh"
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
mkdir -p "$repo/run"
cd "$repo/run"
# The tests' prefix: it holds no desktop setting, so a real display shows a plain window.
qm_lock_prefix

if qm_display_usable; then
  qm_ensure_prefix || exit 1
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
unset DISPLAY
qm_start_xvfb 800x600 || exit 1
qm_ensure_prefix || exit 1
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
