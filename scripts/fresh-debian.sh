#!/usr/bin/env bash
# Tries the README's commands as a newcomer would, on a fresh minimal Debian system:
#   scripts/fresh-debian.sh RELEASE STEPS [COMMIT]
# RELEASE is bookworm (12) or trixie (13); COMMIT defaults to the checkout's HEAD. STEPS is
# one step or several, separated by commas, run one after the other in the same system:
#   TARGET        make TARGET as root (run, test, dist, ...); a TARGET with a slash is a
#                 command of the checkout run as it is (e.g. scripts/check-layers.sh)
#   user:TARGET   as the user who owns the clone (runuser)
#   sudo:TARGET   that user through sudo (sudo make TARGET)
#   ...@N         interrupted after N seconds with SIGINT to the whole process group, as
#                 Ctrl+C would (timeout -s INT)
#   !...          expected to fail
# e.g. scripts/fresh-debian.sh trixie test,user:run,user:check,sudo:test@300,user:check
# As root: makes the system with debootstrap --variant=minbase in a chroot (with /proc,
# /sys and /dev), adds only git and make, and clones COMMIT into /root/quilmoro, or, when
# a step names the user, creates the user $QM_FRESH_USER (default "office", allowed sudo
# without a password; sudo is installed then) and clones into that user's home as that
# user. After each step it prints the step's time and exit code, the disk the system
# takes (and apt's downloaded packages in it, build/ and the compiler cache), and, with a
# user, every file of the user's home that belongs to someone else. It downloads a whole
# system; the minimal base, and then the base with git and make, are kept as tarballs in
# $QM_FRESH_CACHE (default /var/cache/quilmoro-fresh) for the next runs, which start from
# the latter (make's own set-up updates apt's lists). The system is removed at the end
# unless QM_FRESH_KEEP=1, and the checkout's build/logs are copied to
# build/fresh/<release>-<steps>/. Exits 0 when every step ended as expected. Not part of
# make test. Needs debootstrap.
# Packages come from the Debian mirror this machine's apt sources use (QM_FRESH_MIRROR
# and QM_FRESH_SECURITY_MIRROR name others).
# A run as root gives what it made in another user's checkout back to that user.
[ -n "${QM_AS_OWNER:-}" ] || exec "$(dirname "${BASH_SOURCE[0]}")/as-owner.sh" "${BASH_SOURCE[0]}" "$@"
set -uo pipefail

usage() { echo "usage: $0 bookworm|trixie [!][user:|sudo:]TARGET[@SECONDS][,...] [COMMIT]" >&2; exit 2; }
[ $# -ge 2 ] || usage
case "$1" in
  12|bookworm) release=bookworm ;;
  13|trixie) release=trixie ;;
  *) usage ;;
esac
IFS=, read -r -a steps <<<"$2"
[ ${#steps[@]} -gt 0 ] || usage
user=""
for step in "${steps[@]}"; do
  [[ "$step" =~ ^!?((user|sudo):)?[A-Za-z0-9_./-]+(@[0-9]+)?$ ]] || usage
  [[ "$step" =~ ^!?(user|sudo): ]] && user="${QM_FRESH_USER:-office}"
done
cd "$(dirname "${BASH_SOURCE[0]}")/.."
repo="$(pwd)"
commit="$(git rev-parse --verify "${3:-HEAD}^{commit}")" || exit 2
[ "$(id -u)" -eq 0 ] || { echo "$0: run it as root (debootstrap and chroot)" >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "$0: needs debootstrap (apt-get install debootstrap)" >&2; exit 1; }

# apt_source_uri main|security: the first URI of this machine's apt sources (one-line
# and deb822 files) whose suite is a Debian release, or its security updates.
apt_source_uri() {
  local want="$1"
  {
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      awk '$1 == "deb" { i = 2; if ($i ~ /^\[/) while ($i !~ /\]$/) i++; if ($i ~ /\]$/ && $i ~ /^\[|=/) i++; print $i, $(i + 1) }'
    cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
      awk 'function flush(   n, m, a, b, u, s) {
             if (deb && on) { n = split(uris, u, " "); m = split(suites, s, " ")
                              for (a = 1; a <= n; a++) for (b = 1; b <= m; b++) print u[a], s[b] }
             deb = 0; on = 1; uris = suites = ""
           }
           BEGIN { on = 1 }
           /^[ \t]*$/ { flush(); next }
           { key = $0; sub(/:.*/, "", key); value = $0; sub(/^[^:]*:[ \t]*/, "", value) }
           key == "Types" && value ~ /(^| )deb( |$)/ { deb = 1 }
           key == "Enabled" && value == "no" { on = 0 }
           key == "URIs" { uris = value }
           key == "Suites" { suites = value }
           END { flush() }'
  } | awk -v want="$want" '
      { suite = $2; sub(/-(updates|backports|proposed-updates)$/, "", suite) }
      want == "security" && suite ~ /-security$/ { print $1; exit }
      want == "main" && suite ~ /^(buster|bullseye|bookworm|trixie|forky|sid|oldstable|stable|testing|unstable)$/ { print $1; exit }'
}
mirror="${QM_FRESH_MIRROR:-$(apt_source_uri main)}"
mirror="${mirror%/}"
[ -n "$mirror" ] || { echo "$0: no Debian mirror in this machine's apt sources: set QM_FRESH_MIRROR" >&2; exit 1; }
security="${QM_FRESH_SECURITY_MIRROR:-$(apt_source_uri security)}"
security="${security%/}"
[ -n "$security" ] || security="${mirror%/debian}/debian-security"
cache="${QM_FRESH_CACHE:-/var/cache/quilmoro-fresh}"
base="$cache/$release-minbase.tar"
with_git="$cache/$release-minbase-git-make.tar"
root="$(mktemp -d "${QM_FRESH_DIR:-/var/tmp}/quilmoro-$release-XXXXXX")" && chmod 755 "$root" || exit 1
results="$repo/build/fresh/$release-$(sed 's/[^A-Za-z0-9.@-]/_/g' <<<"$2")"
home=/root
[ -n "$user" ] && home="/home/$user"
clone="$home/quilmoro"

stage_start=$SECONDS
stage() {
  printf '== %-42s %4d s\n' "$1" $((SECONDS - stage_start))
  stage_start=$SECONDS
}

# Ends what was started inside the system, then unmounts it; the mounts go before any
# removal, so that nothing of the host's /dev or /sys is touched.
cleanup() {
  local p pids=()
  for p in /proc/[0-9]*; do
    [ "$p/root" -ef "$root" ] && pids+=("${p#/proc/}")
  done
  [ ${#pids[@]} -gt 0 ] && { kill "${pids[@]}" 2>/dev/null; sleep 1; kill -9 "${pids[@]}" 2>/dev/null; }
  for m in proc sys dev; do
    mountpoint -q "$root/$m" && { umount -R "$root/$m" 2>/dev/null || umount -lR "$root/$m"; }
  done
  if [ "${QM_FRESH_KEEP:-0}" = 1 ]; then
    echo "The system is kept in $root"
  elif ! grep -qF " $root/" /proc/mounts; then
    rm -rf --one-file-system "$root"
  else
    echo "$root still has mounts: not removed" >&2
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# untar <tarball>: a system kept before, with its own users' numbers.
untar() { tar -C "$root" --numeric-owner -xf "$1" && chmod 755 "$root"; }
# keep <tarball>: the system as it is now, without what is mounted in it.
keep() { tar -C "$root" --numeric-owner --one-file-system -cf "$1.part" . && mv "$1.part" "$1"; }

# What a Debian installation lists (the release, its updates and its security fixes), the
# host's name servers, and /proc, /sys and /dev.
prepare() {
  printf '%s\n' "deb $mirror $release main" "deb $mirror $release-updates main" \
    "deb $security $release-security main" >"$root/etc/apt/sources.list"
  cp -L /etc/resolv.conf "$root/etc/resolv.conf"
  # A network that inspects TLS names its authority to this host's programs (Node.js's
  # NODE_EXTRA_CA_CERTS): the system trusts it too, or npm refuses the registry there.
  if [ -n "$extra_ca" ]; then
    mkdir -p "$root/usr/local/share/ca-certificates"
    cp -L "$extra_ca" "$root/usr/local/share/ca-certificates/quilmoro-host.crt"
    grep -qs '^NODE_EXTRA_CA_CERTS=' "$root/etc/environment" ||
      echo "NODE_EXTRA_CA_CERTS=/usr/local/share/ca-certificates/quilmoro-host.crt" >>"$root/etc/environment"
  fi
  # The host's name, which the system shares, resolves (sudo looks it up).
  grep -qw "$(hostname)" "$root/etc/hosts" 2>/dev/null || echo "127.0.1.1 $(hostname)" >>"$root/etc/hosts"
  mkdir -p "$root/proc" "$root/sys" "$root/dev"
  mount -t proc proc "$root/proc"
  mount --rbind /sys "$root/sys" && mount --make-rslave "$root/sys"
  mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev"
}

extra_ca=""
[ -f "${NODE_EXTRA_CA_CERTS:-}" ] && extra_ca="$NODE_EXTRA_CA_CERTS"

# in_system <command>: a login-like environment of root in the new system (sudo takes the
# authority above from /etc/environment).
in_system() {
  chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" LANG="${LANG:-C.UTF-8}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    ${extra_ca:+NODE_EXTRA_CA_CERTS=/usr/local/share/ca-certificates/quilmoro-host.crt} \
    /bin/bash -c "$1"
}

echo "Fresh Debian $release in $root: $2 at ${commit:0:7}"
mkdir -p "$cache"
if [ -f "$with_git" ]; then
  untar "$with_git" || exit 1
  prepare
  stage "minimal system with git and make (kept)"
else
  if [ -f "$base" ]; then
    untar "$base" || exit 1
    stage "minimal system (kept)"
  else
    if ! debootstrap --variant=minbase "$release" "$root" "$mirror" >"$root.debootstrap.log" 2>&1; then
      tail -n 20 "$root.debootstrap.log" >&2
      exit 1
    fi
    rm -f "$root.debootstrap.log"
    keep "$base"
    stage "minimal system (debootstrap)"
  fi
  prepare
  if ! in_system 'apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q git make' \
       >"$root/tmp/git-make.log" 2>&1; then
    tail -n 20 "$root/tmp/git-make.log" >&2
    exit 1
  fi
  rm -f "$root/tmp/git-make.log"
  keep "$with_git"
  stage "apt-get install git make"
fi

git clone -q --bare --no-local "$repo" "$root/tmp/quilmoro.git" || exit 1
if [ -n "$user" ]; then
  # The user who owns the clone, allowed sudo without a password (make's set-up asks it).
  if ! in_system "useradd -m -s /bin/bash $user && apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q sudo &&
                  echo '$user ALL=(ALL:ALL) NOPASSWD: ALL' >/etc/sudoers.d/quilmoro-fresh &&
                  chown -R $user: /tmp/quilmoro.git" >"$root/tmp/user.log" 2>&1; then
    tail -n 20 "$root/tmp/user.log" >&2
    exit 1
  fi
  rm -f "$root/tmp/user.log"
  stage "user $user with sudo"
fi
in_system "${user:+runuser -u $user -- }git clone -q --no-checkout /tmp/quilmoro.git $clone &&
           ${user:+runuser -u $user -- }git -C $clone checkout -q -B main $commit" || exit 1
stage "git clone${user:+ as $user}"

# mib <path>: its size in MiB, 0 when it is not there.
mib() {
  local m
  m="$(du -sxm "$1" 2>/dev/null | cut -f1)"
  echo "${m:-0}"
}
# report: the disk the system takes, and with a user whatever in the user's home belongs to
# another (what a run as root would leave behind).
report() {
  printf '   disk: system %s MiB (of which apt'"'"'s downloaded packages %s MiB), build/ %s MiB, compiler cache %s MiB\n' \
    "$(mib "$root")" "$(mib "$root/var/cache/apt/archives")" "$(mib "$root$clone/build")" \
    "$(( $(mib "$root$home/.cache/ccache") + $(mib "$root/root/.cache/ccache") ))"
  [ -n "$user" ] || return 0
  local others
  others="$(in_system "find $home -xdev ! -user $user -printf '%u %p\n'")"
  if [ -z "$others" ]; then
    echo "   every file in $home belongs to $user"
  else
    echo "   $(wc -l <<<"$others") files in $home belong to another user, e.g.:"
    head -n 5 <<<"$others" | sed 's/^/     /'
  fi
}

failures=0
for step in "${steps[@]}"; do
  expect=0 who=root seconds="" target="$step"
  [[ "$target" == !* ]] && { expect=1; target="${target#!}"; }
  [[ "$target" =~ ^(user|sudo):(.*)$ ]] && { who="${BASH_REMATCH[1]}"; target="${BASH_REMATCH[2]}"; }
  [[ "$target" =~ ^(.*)@([0-9]+)$ ]] && { target="${BASH_REMATCH[1]}"; seconds="${BASH_REMATCH[2]}"; }
  command="make $target"
  [[ "$target" == */* ]] && command="$target"
  [ -n "$seconds" ] && command="timeout -s INT $seconds $command"
  case "$who" in
    user) run="runuser -u $user -- env HOME=$home USER=$user LOGNAME=$user $command" ;;
    sudo) run="runuser -u $user -- env HOME=$home USER=$user LOGNAME=$user sudo $command" ;;
    *) run="$command" ;;
  esac
  echo "== $step: $run"
  in_system "cd $clone && $run" </dev/null
  rc=$?
  stage "$step (exit $rc)"
  if { [ $expect = 0 ] && [ $rc != 0 ]; } || { [ $expect = 1 ] && [ $rc = 0 ]; }; then
    echo "   not as expected"
    failures=$((failures + 1))
  fi
  report
done

rm -rf "$results"
mkdir -p "$results"
cp -a "$root$clone/build/logs/." "$results/" 2>/dev/null
[ -f "$root$clone/run/screenshot.png" ] && cp "$root$clone/run/screenshot.png" "$results/"
[ -d "$root$clone/dist" ] && cp -a "$root$clone/dist" "$results/"
echo "Logs: ${results#"$repo"/}"
[ $failures = 0 ]
