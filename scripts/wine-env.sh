# Sourced by the scripts that run Windows programs: a private Wine prefix under build/
# and, where needed, a virtual X display. Call qm_wine_cleanup when done (e.g. from a trap).

QM_REPO="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$QM_REPO/scripts/debian-release.sh"
QM_WINE=/usr/lib/wine/wine64
QM_WINESERVER=/usr/lib/wine/wineserver
export QM_WINEPREFIX="${QM_WINEPREFIX:-$QM_REPO/build/wineprefix}"
export WINEPREFIX="$QM_WINEPREFIX"
export WINEDEBUG=-all
# No Mono/Gecko download offers, no menu entries written to the user's home. No debugger
# for a program that crashes (Wine starts winedbg whatever the error mode, and it waits
# here for ever): the program ends with its exception's code, as on Windows with the
# error dialogs off.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winedbg.exe=d"
# Wine's 32-bit loader under QEMU, for every command of the prefix, wineboot included.
source "$QM_REPO/scripts/qemu-env.sh"
qm_qemu_env "$QM_REPO"
QM_WINE32=/usr/lib/wine/wine
qm_xvfb_pid=""

# Is $DISPLAY an X server we can talk to?
qm_display_usable() {
  [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1
}

# Starts Xvfb on a display number it picks itself (free at that moment) and exports DISPLAY.
qm_start_xvfb() {
  local size="${1:-1280x1024}" numfile i
  numfile="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$numfile" >/dev/null 2>&1 &
  qm_xvfb_pid=$!
  for i in $(seq 100); do
    [ -s "$numfile" ] && break
    kill -0 "$qm_xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$numfile" ]; then
    rm -f "$numfile"
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$(head -n1 "$numfile")"
  rm -f "$numfile"
}

# Wine's own fonts (MS Sans Serif, Tahoma, Marlett for the caption buttons) are not
# found in /usr/share/wine/fonts by this Wine build: give them to the prefix.
qm_prefix_fonts() {
  local dir="$WINEPREFIX/drive_c/windows/Fonts" f
  mkdir -p "$dir"
  for f in /usr/share/wine/fonts/*.ttf; do
    [ -e "$dir/${f##*/}" ] || cp "$f" "$dir/"
  done
}

# "Courier New" is drawn with Liberation Mono where present. The prefix holds no virtual
# desktop setting, so that `make run` on a real display shows a plain window; the test
# scripts start their own desktop (qm_start_desktop). A desktop setting left by older
# scripts is taken out.
qm_prefix_settings() {
  if awk '/^\[/ { in_explorer = index($0, "[Software\\\\Wine\\\\Explorer]") == 1 }
          in_explorer && /^"Desktop"=/ { found = 1 } END { exit !found }' "$WINEPREFIX/user.reg" 2>/dev/null; then
    "$QM_WINE" reg delete 'HKCU\Software\Wine\Explorer' /v Desktop /f >/dev/null 2>&1
  fi
  grep -q '^"Courier New"="Liberation Mono"' "$WINEPREFIX/user.reg" 2>/dev/null && return 0
  "$QM_WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Courier New' /d 'Liberation Mono' /f >/dev/null 2>&1
}

# Can 32-bit Windows programs run here? If not, says why.
qm_i686_ready() {
  local why=""
  if [ ! -x "$QM_WINE32" ]; then why="wine32:i386 is not installed"
  elif [ ! -x "$QM_QEMU_I386" ]; then why="$QM_QEMU_PACKAGE is not installed"
  elif [ ! -e /proc/sys/fs/binfmt_misc/register ]; then why="binfmt_misc is not mounted"
  elif [ "$(head -n1 /proc/sys/fs/binfmt_misc/qemu-i386 2>/dev/null)" != enabled ]; then
    why="no enabled qemu-i386 entry in /proc/sys/fs/binfmt_misc"
  fi
  [ -z "$why" ] && return 0
  echo "32-bit programs cannot run: $why (scripts/setup.sh as root sets it up)" >&2
  return 1
}

# The prefix's 32-bit half: wineboot fills syswow64 only when it can start 32-bit programs.
qm_prefix_has_i686() {
  [ -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ]
}

# Wine's virtual desktop stands in for a window manager: under a bare Xvfb a maximised
# window is restored at once. Every program started afterwards in this prefix without a
# desktop of its own joins the desktop named "Default", i.e. this one. It is there once
# explorer.exe's X window of the desktop's size is (titled "Default - Wine desktop" by
# Wine 8, "Wine Desktop" by Wine 10). Another prefix's desktop may be on the display
# already: this one is the next such window.
qm_desktop_windows() {
  xwininfo -root -children 2>/dev/null |
    grep -cE "\(\"explorer\.exe\" \"explorer\.exe\"\) +$1\+0\+0 "
}
qm_start_desktop() {
  local size="${1:-1280x1024}" i before
  before="$(qm_desktop_windows "$size")"
  "$QM_WINE" explorer /desktop=Default,"$size" >/dev/null 2>&1 &
  for i in $(seq 300); do
    [ "$(qm_desktop_windows "$size")" -gt "$before" ] && return 0
    sleep 0.1
  done
  echo "Wine's desktop did not appear" >&2
  return 1
}

# One user of the prefix at a time: `make test` and `make run` share it, and each ends
# every Wine process of the prefix when done. Waits while another one holds it.
qm_lock_prefix() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  exec 9>"$WINEPREFIX.lock"
  if ! flock -n 9; then
    echo "Waiting for ${WINEPREFIX##*/} (in use by another make run, make test or Wine test script)"
    qm_prefix_waiting=1  # ended while waiting: the prefix's processes are another's
    flock 9
    qm_prefix_waiting=0
  fi
}

# qm_show_progress <pid> <text>: while <pid> runs, the seconds it has taken so far (a
# counter on a terminal, dots and the seconds now and then in a log).
qm_show_progress() {
  local pid="$1" text="$2" start=$SECONDS
  while kill -0 "$pid" 2>/dev/null; do
    if [ -t 1 ]; then printf '\r%s %d s ' "$text" $((SECONDS - start))
    elif [ $(( (SECONDS - start) % 30 )) -lt 2 ]; then printf ' %d s' $((SECONDS - start))
    else printf '.'; fi
    sleep 2
  done
  if [ -t 1 ]; then printf '\r%s %d s\n' "$text" $((SECONDS - start)); else printf '\n'; fi
}

# Creates the prefix once; a prefix without its registry is an interrupted one, and one
# without its 32-bit half where 32-bit programs can now run is an old one: made anew.
# `qm_ensure_prefix 64`: a prefix without the 32-bit half will do (make run).
qm_ensure_prefix() {
  if [ -f "$WINEPREFIX/system.reg" ] &&
     { [ "${1:-}" = 64 ] || qm_prefix_has_i686 || ! qm_i686_ready 2>/dev/null; }; then
    qm_prefix_fonts
    qm_prefix_settings
    return 0
  fi
  rm -rf "$WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  echo "Creating the Wine prefix ${WINEPREFIX#"$QM_REPO"/} (first start only; this takes a few minutes)"
  qm_prefix_fonts
  # Waiting for the server to end lets it write the registry to disk before anything
  # else relies on it.
  { "$QM_WINE" wineboot -i && "$QM_WINESERVER" -w; } >"$WINEPREFIX.log" 2>&1 &
  local boot=$!
  qm_show_progress "$boot" "   still creating it:"
  if ! wait "$boot"; then
    cat "$WINEPREFIX.log" >&2
    return 1
  fi
  qm_prefix_settings
}

# qm_use_dpi_prefix <dpi>: Wine runs from now on in a private copy of the prefix whose
# display has <dpi> pixels per inch (HKCU\Control Panel\Desktop, LogPixels, read when a
# Wine session starts); the shared prefix keeps its own setting. The copy is made once,
# again when the prefix is newer, and one user at a time changes and runs it; its own
# session is ended before its registry is written. Other tests' Wine may be saving the
# shared prefix meanwhile, hence no plain cp (scripts/copy-prefix.py).
qm_use_dpi_prefix() {
  local dpi="$1" copy="$QM_WINEPREFIX-dpi"
  exec 8>"$copy.lock"
  flock 8
  if [ ! -f "$copy/.copied" ] || [ "$QM_WINEPREFIX/.update-timestamp" -nt "$copy/.copied" ]; then
    rm -rf "$copy"
    python3 "$QM_REPO/scripts/copy-prefix.py" "$QM_WINEPREFIX" "$copy" &&
      touch "$copy/.copied" || return 1
  fi
  export WINEPREFIX="$copy" QM_WINEPREFIX="$copy"
  "$QM_WINESERVER" -k >/dev/null 2>&1
  "$QM_WINESERVER" -w >/dev/null 2>&1
  python3 - "$copy/user.reg" "$dpi" <<'PY'
import re, sys
path, dpi = sys.argv[1], int(sys.argv[2])
text = open(path, encoding="utf-8", newline="").read()
line = '"LogPixels"=dword:%08x\n' % dpi
head = re.search(r'^\[Control Panel\\\\Desktop\][^\n]*\n(#[^\n]*\n)*', text, re.M)
if not head:
    text += '\n[Control Panel\\\\Desktop] 0\n' + line
else:
    end = text.find('\n[', head.end())
    end = len(text) if end < 0 else end + 1
    section = re.sub(r'^"LogPixels"=.*\n', '', text[head.end():end], flags=re.M)
    text = text[:head.end()] + line + section + text[end:]
open(path, "w", encoding="utf-8", newline="").write(text)
PY
}

# Ends every Wine process of the prefix (unless this script was still waiting for it) and
# our Xvfb.
qm_wine_cleanup() {
  if [ -d "$WINEPREFIX" ] && [ "${qm_prefix_waiting:-0}" = 0 ]; then
    "$QM_WINESERVER" -k >/dev/null 2>&1 || true
  fi
  if [ -n "$qm_xvfb_pid" ]; then
    kill "$qm_xvfb_pid" 2>/dev/null || true
    wait "$qm_xvfb_pid" 2>/dev/null || true
    qm_xvfb_pid=""
  fi
}
