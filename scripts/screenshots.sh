#!/usr/bin/env bash
# Makes the README's screenshots again: the main window once (its texts are the same in
# every language), and in English and in Spanish the error window after a failed
# "Crear archivos" (a folder named chequera.dbf stands in the way) and the same window
# with its details open, each cropped to the window's own rectangle; then the same at a
# display scale of 150 % (names ending in -150). Runs under a private Xvfb
# inside Wine's own desktop window (which draws the window frames), as root, with or
# without a display of its own; the pictures go to docs/<what>-<language>.png.
# They show what a user sees: quilmoro.exe in C:\Users\mgarcia\Documents\Cheques, started
# there by the user mgarcia on the computer CONTABILIDAD-01. Those names are the run's
# own, never the developer's: the program runs in a copy of the prefix made for the
# screenshots (build/wineprefix-shots), Wine takes the user's name from USER and the
# computer's from the host name, which the run sets in a UTS namespace of its own.
# qm_shot_driver (docs/tools) presses the buttons from inside Wine and waits for each
# picture through files in a handshake folder.
# Tree: $QM_WIN64_TREE, else build/win64 (built here when needed).
# A run as root gives what it made in another user's checkout back to that user.
[ -n "${QM_AS_OWNER:-}" ] || exec "$(dirname "${BASH_SOURCE[0]}")/as-owner.sh" "${BASH_SOURCE[0]}" "$@"
set -uo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
repo="$(pwd)"
tree="${QM_WIN64_TREE:-$repo/build/win64}"
out="$repo/docs"
desktop=640x480
office_user=mgarcia
office_computer=contabilidad-01
office_folder="C:\\Users\\$office_user\\Documents\\Cheques"

[ "$(id -u)" = 0 ] || { echo "screenshots: run it as root: it sets the computer's name in a UTS namespace" >&2; exit 1; }
"$repo/scripts/setup.sh" || exit 1
source "$repo/scripts/build-tree.sh"
mkdir -p "$repo/build/logs" "$out"
qm_fresh_tree "$tree"
log="$repo/build/logs/screenshots-build.log"
echo "Building quilmoro.exe and qm_shot_driver.exe"
# BUILD_TESTING=ON: the driver is built with the tests' window driver, and make run may
# have made the tree without them.
if ! { { grep -qx 'BUILD_TESTING:BOOL=ON' "$tree/CMakeCache.txt" 2>/dev/null ||
         cmake -S "$repo" -B "$tree" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON \
           -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-x86_64.cmake"; } &&
       cmake --build "$tree" -j"${QM_JOBS:-2}" --target quilmoro qm_shot_driver; } >"$log" 2>&1; then
  "$repo/scripts/show-build-errors.sh" "$log"
  echo "Build failed (full log: $log)" >&2
  exit 1
fi
exe="$tree/app/quilmoro.exe"
driver="$tree/docs/tools/qm_shot_driver.exe"
for f in "$exe" "$driver"; do
  [ -f "$f" ] || { echo "No $f after the build" >&2; exit 1; }
done

source "$repo/scripts/wine-env.sh"
handshake=""
cleanup() {
  qm_wine_cleanup
  [ -n "$handshake" ] && rm -rf "$handshake"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Never the user's display: every run looks the same. The screen is exactly Wine's
# desktop, so the root window is the picture.
unset DISPLAY
qm_lock_prefix && qm_start_xvfb "$desktop" && qm_ensure_prefix || exit 1
shots="$QM_WINEPREFIX-shots"
rm -rf "$shots" "$shots-dpi"
python3 "$QM_REPO/scripts/copy-prefix.py" "$QM_WINEPREFIX" "$shots" || exit 1
# "C:\Users", as Windows spells it (Wine's own folder is "users"; it finds either).
mv "$shots/drive_c/users" "$shots/drive_c/Users" || exit 1
export QM_WINEPREFIX="$shots" WINEPREFIX="$shots"

winpath() { echo "Z:$1" | tr / '\\'; }

# wait_note <file> <pid>: waits for the driver's note; false when it failed or ended.
wait_note() {
  local i
  for i in $(seq 600); do
    [ -f "$1" ] && return 0
    [ -f "$handshake/failed" ] && return 1
    kill -0 "$2" 2>/dev/null || { [ -f "$1" ]; return; }
    sleep 0.1
  done
  echo "timed out waiting for ${1##*/}" >&2
  return 1
}

# crop <shot> <png> <rect>: the window at "left top width height" (desktop pixels).
crop() {
  local l t w h
  read -r l t w h <<<"$3"
  # Without metadata and time chunks an unchanged picture gives the same bytes.
  convert "$1" -crop "${w}x${h}+${l}+${t}" +repage -strip \
    -define png:exclude-chunks=date,time "$2"
}

# office <command...>: the command as the office's user on the office's computer.
office() {
  USER="$office_user" LOGNAME="$office_user" unshare --uts sh -c \
    'echo "$0" >/proc/sys/kernel/hostname && exec "$@"' "$office_computer" "$@"
}

# shoot <language> <locale>: the pictures of one language (the main window in English only).
shoot() {
  local lang="$1" locale="$2" step pid ok=1
  local folder="$WINEPREFIX/drive_c/Users/$office_user/Documents/Cheques"
  handshake="$(mktemp -d)"
  echo "== $lang ($locale)"
  rm -rf "$folder" && mkdir -p "$folder" && cp "$exe" "$folder/quilmoro.exe" || return 1
  LC_ALL="$locale" LANG="$locale" office "$QM_WINE" explorer /desktop=quilmoro,"$desktop" \
    "$(winpath "$driver")" "$office_folder\\quilmoro.exe" "$(winpath "$handshake")" >/dev/null 2>&1 &
  pid=$!
  for step in main error details; do
    local name
    case $step in
      main) name=main-window$suffix ;;
      error) name=error-window$suffix-$lang ;;
      details) name=error-window-details$suffix-$lang ;;
    esac
    if ! wait_note "$handshake/$step.ready" "$pid"; then ok=0; break; fi
    # At 150 % the main window (English run) and the details view only.
    if { [ $step != main ] || [ $lang = en ]; } && { [ -z "$suffix" ] || [ $step != error ]; }; then
      sleep 1   # let it paint
      if ! import -window root "$handshake/shot.png" ||
         ! crop "$handshake/shot.png" "$out/$name.png" "$(cat "$handshake/$step.ready")"; then
        echo "could not take $name.png" >&2; ok=0; break
      fi
      echo "   docs/$name.png"
    fi
    touch "$handshake/$step.done"
  done
  if [ $ok = 1 ] && wait_note "$handshake/result" "$pid"; then
    echo "   $(cat "$handshake/result")"
  else
    ok=0
    [ -f "$handshake/failed" ] && echo "   FAILED: $(cat "$handshake/failed")" >&2
    import -window root "$repo/build/logs/screenshots-failed-$lang.png" 2>/dev/null &&
      echo "   what the display showed: build/logs/screenshots-failed-$lang.png" >&2
  fi
  # One Wine session per language: the language is read when a program starts.
  "$QM_WINESERVER" -k >/dev/null 2>&1
  wait "$pid" 2>/dev/null
  rm -rf "$handshake"; handshake=""
  [ $ok = 1 ]
}

status=0
suffix=""
shoot en en_US.UTF-8 || status=1
shoot es es_ES.UTF-8 || status=1

# The same at 150 % (144 DPI), in a private copy of the prefix at that scale, on a
# desktop 1.5 times larger; the names end in -150.
qm_wine_cleanup
desktop=960x720
suffix=-150
if qm_start_xvfb "$desktop" && qm_use_dpi_prefix 144; then
  shoot en en_US.UTF-8 || status=1
  shoot es es_ES.UTF-8 || status=1
else
  status=1
fi
exit $status
