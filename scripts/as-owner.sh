#!/usr/bin/env bash
# Runs a command of the checkout so that a run as root leaves nothing of root's behind
# when the checkout belongs to another user: every entry script (make's targets, the Wine
# test scripts, the screenshots) starts itself through this, and a command run by hand can
# be given to it, e.g. scripts/as-owner.sh ctest --test-dir build/native -R texts.
#   scripts/as-owner.sh <command> [args...]
# The checkout's owner is the owner of its top folder.
# - Root in another user's checkout: git may read it (root runs its scripts anyway, so its
#   .git is trusted no less; git refuses it otherwise as "dubious ownership"); Wine, which
#   runs only in a prefix its user owns, gets the prefixes' folders for the run; and when
#   the command ends, however it ends (Ctrl+C, a signal, a failure), whatever in the
#   checkout belongs to root is given to the owner. Debian's Wine notes in each prefix
#   (the file "wineserver") the folder in /tmp of its server, which only the user who
#   made it may enter: the note goes at both hand-overs, and each user's Wine makes its own.
# - The owner: fails at once, saying how to mend it, when a root run was killed before it
#   could give its files back (they could not be written, and Wine refuses such a prefix).
# - Anyone else, or root in root's checkout: the command runs as it is.
set -uo pipefail
[ $# -ge 1 ] || { echo "usage: $0 <command> [args...]" >&2; exit 2; }
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export QM_AS_OWNER=1
me="$(id -u)"
read -r owner group < <(stat -c '%u %g' "$repo")

if [ "$me" != 0 ]; then
  if [ "$me" = "$owner" ]; then
    left="$(find "$repo/build" "$repo/run" "$repo/dist" -xdev -uid 0 -print -quit 2>/dev/null)"
    if [ -n "$left" ]; then
      echo "${left#"$repo"/} belongs to root: a run as root in this checkout ended before it" \
           "could give its files back to you. As root: chown -R $me:$group '$repo'" >&2
      exit 1
    fi
  fi
  exec "$@"
fi
[ "$owner" != 0 ] || exec "$@"

n="${GIT_CONFIG_COUNT:-0}"
export "GIT_CONFIG_KEY_$n=safe.directory" "GIT_CONFIG_VALUE_$n=$repo" GIT_CONFIG_COUNT=$((n + 1))
# hand_over <uid:gid>: the prefixes' folders to that user, without the server's note.
hand_over() {
  local prefix
  for prefix in "$repo"/build/wineprefix*/; do
    [ -d "$prefix" ] || continue
    rm -f "$prefix/wineserver"
    chown "$1" "$prefix"
  done
}
hand_over 0:0

# The command in the same process group, so that Ctrl+C reaches it as it would without
# this; a signal sent to this process alone is passed on. Either way the files are
# given back once it has ended.
child=""
trap ':' INT
trap '[ -n "$child" ] && kill -TERM "$child" 2>/dev/null' TERM
trap '[ -n "$child" ] && kill -HUP "$child" 2>/dev/null' HUP
(
  trap - INT QUIT
  exec "$@"
) <&0 &
child=$!
while :; do
  wait "$child"
  rc=$?
  kill -0 "$child" 2>/dev/null || break
done
hand_over "$owner:$group"
find "$repo" -xdev -uid 0 -exec chown -h "$owner:$group" {} +
exit $rc
