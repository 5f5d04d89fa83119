#!/usr/bin/env bash
# Signs quilmoro.exe as `make dist` does (scripts/sign_exe.sh), with a throwaway
# self-signed code-signing certificate made here, and checks: the signature verifies, the
# same commit and key sign to the same bytes, a changed byte breaks the signature, a key
# inside the checkout is refused, the signed file passes the release check, and the signed
# program still starts and writes the three tables under Wine.
# Usage: signing_test.sh <quilmoro.exe> <gui_main_window.exe> <strip>
set -uo pipefail
exe="$1" driver="$2" strip="$3"
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() { echo "FAILED: $*" >&2; exit 1; }
for tool in openssl osslsigncode; do
  command -v $tool >/dev/null || fail "$tool is not installed (scripts/setup.sh installs it)"
done

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Quilmoro test signer" \
  -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
  -keyout "$work/key.pem" -out "$work/cert.pem" >"$work/openssl.log" 2>&1 ||
  { cat "$work/openssl.log"; fail "openssl made no certificate"; }
export QM_SIGN_CERT="$work/cert.pem" QM_SIGN_KEY="$work/key.pem" QM_SIGN_CAFILE="$work/cert.pem"
export SOURCE_DATE_EPOCH=1700000000

SOURCE_DATE_EPOCH=0 "$strip" --strip-all -o "$work/stripped.exe" "$exe" || fail "strip"
mkdir -p "$work/signed"
"$repo/scripts/sign_exe.sh" "$work/stripped.exe" "$work/signed/quilmoro.exe" || fail "sign_exe.sh"
osslsigncode verify -CAfile "$work/cert.pem" -in "$work/signed/quilmoro.exe" >"$work/verify.log" 2>&1 ||
  { cat "$work/verify.log"; fail "the signature does not verify"; }
grep -q "Signature verification: ok" "$work/verify.log" || { cat "$work/verify.log"; fail "no verified signature"; }
cmp -s "$work/stripped.exe" "$work/signed/quilmoro.exe" && fail "the signed file is the unsigned one"

"$repo/scripts/sign_exe.sh" "$work/stripped.exe" "$work/again.exe" || fail "sign_exe.sh, second time"
cmp "$work/signed/quilmoro.exe" "$work/again.exe" || fail "the same commit and key gave other bytes"

# One byte of code changed after signing.
cp "$work/signed/quilmoro.exe" "$work/changed.exe"
printf '\xcc' | dd of="$work/changed.exe" bs=1 seek=$((0x1010)) conv=notrunc status=none
osslsigncode verify -CAfile "$work/cert.pem" -in "$work/changed.exe" >"$work/changed.log" 2>&1 &&
  fail "a changed file still verifies"

if QM_SIGN_KEY="$repo/build/key.pem" "$repo/scripts/sign_exe.sh" "$work/stripped.exe" \
     "$work/inside.exe" 2>"$work/inside.log"; then
  fail "a key inside the checkout was used"
fi
grep -q "inside the checkout" "$work/inside.log" || { cat "$work/inside.log"; fail "no reason given"; }

python3 "$repo/scripts/check_exe.py" --stripped "$work/signed/quilmoro.exe" "$repo" ||
  fail "the signed file fails the release check"

QM_QUILMORO_EXE="$work/signed/quilmoro.exe" LC_ALL=en_US.UTF-8 "$repo/scripts/wine-exec.sh" "$driver" \
  --gtest_brief=1 \
  --gtest_filter=MainWindowTest.OpensCentredWithItsControlsInCreationOrder:MainWindow/PressCreate.WritesTheThreeTablesAndReportsTheEnd/0 ||
  fail "the signed program does not pass the main path"
echo "signed, verified, reproducible, and the signed program passes the main path"
