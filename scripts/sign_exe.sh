#!/usr/bin/env bash
# Signs a Windows program with Authenticode (osslsigncode) and verifies the signature.
# Usage: scripts/sign_exe.sh <in.exe> <out.exe>; `make dist` calls it for both programs
# when QM_SIGN_CERT and QM_SIGN_KEY are set.
#   QM_SIGN_CERT           the code-signing certificate, with its chain (PEM or DER)
#   QM_SIGN_KEY            its private key (PEM, DER or PVK)
#   QM_SIGN_PASSWORD_FILE  a file holding the key's password, when it has one
#   QM_SIGN_TIMESTAMP_URL  an RFC 3161 timestamp server: the signature then stays valid
#                          after the certificate expires (needs the network)
#   QM_SIGN_CAFILE         the root certificates the signature is verified against
#                          (default: the system's)
# The certificate and the key must lie outside the checkout, so that they are never
# committed. Without a timestamp server the signing time is SOURCE_DATE_EPOCH (the
# commit's time in `make dist`), so the same commit and key give the same bytes.
set -uo pipefail

[ $# = 2 ] || { echo "usage: $0 <in.exe> <out.exe>" >&2; exit 2; }
in="$1" out="$2"
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)"

fail() { echo "sign: $*" >&2; exit 1; }

for var in QM_SIGN_CERT QM_SIGN_KEY; do
  file="${!var:-}"
  [ -n "$file" ] || fail "$var is not set"
  case "$(realpath -m "$file")/" in
    "$repo"/*) fail "$var: $file lies inside the checkout; keep certificates and keys outside it" ;;
  esac
  [ -r "$file" ] || fail "$var: cannot read $file"
done
command -v osslsigncode >/dev/null || fail "osslsigncode is not installed (scripts/setup.sh dist installs it)"

args=(-certs "$QM_SIGN_CERT" -key "$QM_SIGN_KEY" -h sha256 -n Quilmoro)
[ -n "${QM_SIGN_PASSWORD_FILE:-}" ] && args+=(-readpass "$QM_SIGN_PASSWORD_FILE")
if [ -n "${QM_SIGN_TIMESTAMP_URL:-}" ]; then
  args+=(-ts "$QM_SIGN_TIMESTAMP_URL")
else
  args+=(-time "${SOURCE_DATE_EPOCH:-$(date +%s)}")
fi

rm -f "$out"
if ! log="$(osslsigncode sign "${args[@]}" -in "$in" -out "$out" 2>&1)"; then
  rm -f "$out"
  fail "signing $in failed: $log"
fi
verify=(-in "$out")
[ -n "${QM_SIGN_CAFILE:-}" ] && verify+=(-CAfile "$QM_SIGN_CAFILE")
if ! log="$(osslsigncode verify "${verify[@]}" 2>&1)"; then
  rm -f "$out"
  fail "the signature of $out does not verify: $(grep -iE 'error|fail' <<<"$log" | head -5)"
fi
