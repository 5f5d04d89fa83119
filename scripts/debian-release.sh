# Sourced by scripts/setup.sh and scripts/wine-env.sh: which Debian release this is, and
# the few things that differ between the releases the scripts support.
QM_SUPPORTED_RELEASES="Debian 13 (trixie) and Debian 12 (bookworm)"

# Sets QM_RELEASE to 12 or 13, or to "" on any other system; QM_SYSTEM names it.
QM_RELEASE=""
QM_SYSTEM="$( (. /etc/os-release && echo "${PRETTY_NAME:-$ID $VERSION_ID}") 2>/dev/null || uname -o)"
case "$( (. /etc/os-release && echo "${ID:-}:${VERSION_ID:-}") 2>/dev/null)" in
  debian:12) QM_RELEASE=12 ;;
  debian:13) QM_RELEASE=13 ;;
esac

# QEMU's user-mode emulator for 32-bit x86 programs: its package and binary. Debian 13's
# qemu-user-static is only a transitional package; its qemu-user is built static.
# Another system is tried with the newest release's names.
case "${QM_RELEASE:-13}" in
  12) QM_QEMU_PACKAGE=qemu-user-static QM_QEMU_I386=/usr/bin/qemu-i386-static ;;
  13) QM_QEMU_PACKAGE=qemu-user        QM_QEMU_I386=/usr/bin/qemu-i386 ;;
esac
