#!/usr/bin/env bash
# Installs what the builds and tests need from Debian's packages and generates the
# locales the localized texts are tested with. Silent when everything is present; what
# apt, dpkg and locale-gen print goes to build/logs/setup.log, and a failure shows its
# cause here.
# scripts/setup.sh dist: only what `make dist` needs, the cross compilers and the packing
# tools (no Wine, no native or fuzz compilers, no 32-bit emulation, no locales).
set -euo pipefail

mode="${1:-all}"
case "$mode" in all|dist) ;; *) echo "usage: $0 [dist]" >&2; exit 2 ;; esac
setup_log="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/logs/setup.log"

dist_packages=(
  cmake make python3
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
  osslsigncode  # signing, when a certificate is given
)
packages=(
  "${dist_packages[@]}" g++
  wine wine64 fonts-wine fonts-liberation xvfb
  googletest libbenchmark-dev libshp-dev shapelib
  locales imagemagick x11-utils openssl
  clang libclang-rt-14-dev llvm-14  # fuzz targets and their coverage
  libfuse3-dev fuse3 pkg-config  # the faulty file system of the tests
)
[ "$mode" = dist ] && packages=("${dist_packages[@]}")
# The locales the texts are tested in: the first column of tests/languages.txt.
mapfile -t locales < <(awk '!/^#/ && NF { print $1 }' "$(dirname "${BASH_SOURCE[0]}")/../tests/languages.txt")

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"
  elif command -v sudo >/dev/null 2>&1; then sudo -n "$@"
  else echo "setup: needs root to run: $*" >&2; return 1
  fi
}

installed="$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)"
missing=()
for p in "${packages[@]}"; do
  grep -qx "$p install ok installed" <<<"$installed" || missing+=("$p")
done
# logged <what> <command...>: the command's output goes to the log; on failure apt's own
# error lines (a held lock, say), else the end of the output, are shown here.
logged() {
  local what="$1" out; shift
  mkdir -p "$(dirname "$setup_log")"
  out="$(mktemp)"
  echo "== $what" >>"$setup_log"
  if "$@" </dev/null >"$out" 2>&1; then
    cat "$out" >>"$setup_log"; rm -f "$out"
    return 0
  fi
  cat "$out" >>"$setup_log"
  echo "setup: $what failed (whole output in build/logs/setup.log):" >&2
  { grep -E '^(E|Err):' "$out" || tail -n 20 "$out"; } | sed 's/^/  /' >&2
  rm -f "$out"
  return 1
}
quietly() { logged "$@" || exit 1; }
# apt waits a while for a lock held by another apt or dpkg before it gives up.
apt_get() { as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=120 "$@"; }

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]} (a few minutes; output in build/logs/setup.log)"
  quietly "apt-get update" apt_get update
  quietly "apt-get install" apt_get install -y -o Dpkg::Use-Pty=0 "${missing[@]}"
fi
[ "$mode" = dist ] && exit 0

# locale -a spells them e.g. "es_ES.utf8".
have="$(locale -a 2>/dev/null | tr 'A-Z' 'a-z' | tr -d '-')"
want=()
for l in "${locales[@]}"; do
  n="$(echo "$l.utf8" | tr 'A-Z' 'a-z')"
  grep -qx "$n" <<<"$have" || want+=("$l")
done
if [ ${#want[@]} -gt 0 ]; then
  echo "setup: generating locales ${want[*]/%/.UTF-8}"
  for l in "${want[@]}"; do
    if grep -q "^# *$l.UTF-8 UTF-8" /etc/locale.gen; then
      as_root sed -i "s/^# *\($l.UTF-8 UTF-8\)/\1/" /etc/locale.gen
    elif ! grep -q "^$l.UTF-8 UTF-8" /etc/locale.gen; then
      echo "$l.UTF-8 UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
    fi
  done
  quietly locale-gen as_root locale-gen
fi

# The 32-bit run: Wine's 32-bit loader under QEMU's user-mode emulator, which the kernel
# starts through a binfmt_misc entry (Debian ships none for i386 on amd64). A part that
# cannot be had is named here; the 32-bit test stage then fails saying why.
setup_i686_run() {
  local entry=/proc/sys/fs/binfmt_misc/qemu-i386
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "setup: adding the i386 architecture"
    as_root dpkg --add-architecture i386 || return 1
  fi
  if [ "$(dpkg-query -W -f='${Status}\n' wine32:i386 qemu-user-static 2>/dev/null |
         grep -c '^install ok installed$')" != 2 ]; then
    echo "setup: installing wine32:i386 qemu-user-static"
    logged "apt-get update (i386)" apt_get update || return 1
    logged "apt-get install (i386)" apt_get install -y -o Dpkg::Use-Pty=0 --no-install-recommends \
      wine32:i386 qemu-user-static || return 1
  fi
  if [ ! -e /proc/sys/fs/binfmt_misc/register ]; then
    as_root mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc || return 1
  fi
  if [ ! -e "$entry" ]; then
    echo "setup: registering qemu-i386-static for 32-bit x86 programs"
    printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F' |
      as_root tee /proc/sys/fs/binfmt_misc/register >/dev/null || return 1
  fi
  if [ "$(head -n1 "$entry" 2>/dev/null)" != enabled ]; then
    echo 1 | as_root tee "$entry" >/dev/null || return 1
  fi
}
setup_i686_run || echo "setup: the 32-bit run is not ready (the cause is above); its test stage will fail" >&2
