#!/usr/bin/env bash
# The quick loop while changing code (make check): builds the native tree (sanitizers) and
# the win64 tree where they stand, as make test configures them, runs every native test and
# those win64 tests whose programs changed since the last check that passed. A change to a
# program the tests start (quilmoro.exe, a probe, a DLL) runs all of the win64 tests.
# make test stays the whole run: set-up, the i686 tree and stage, fuzzing, the release check.
# A run as root gives what it made in another user's checkout back to that user.
[ -n "${QM_AS_OWNER:-}" ] || exec "$(dirname "${BASH_SOURCE[0]}")/as-owner.sh" "${BASH_SOURCE[0]}" "$@"
set -uo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
repo="$(pwd)"
jobs="${QM_JOBS:-2}"
logs="$repo/build/logs"
mkdir -p "$logs"
source "$repo/scripts/wine-env.sh"
source "$repo/scripts/build-tree.sh"
source "$repo/scripts/test-stages.sh"
trap qm_wine_cleanup EXIT
trap 'exit 130' INT TERM
export LC_ALL="${QM_TEST_LOCALE:-en_US.UTF-8}"

win64="$repo/build/win64"
passed="$win64/last-check"  # touched when a check of the win64 tests passed
changed="$(mktemp)"
trap 'rm -f "$changed"; qm_wine_cleanup' EXIT

build native all && run_tests native -j"$jobs"

# changed_tests: the names of the win64 tests to run, one a line.
changed_tests() {
  local since=()
  [ -f "$passed" ] && since=(-newer "$passed")
  find "$win64" -name CMakeFiles -prune -o -type f \( -name '*.exe' -o -name '*.dll' \) \
    "${since[@]}" -print >"$changed"
  ctest --test-dir "$win64" --show-only=json-v1 | python3 -c '
import json, sys
changed = set(open(sys.argv[1]).read().split())
tests = json.load(sys.stdin)["tests"]
words = {t["name"]: set(t.get("command", [])) |
         {v for p in t.get("properties", []) if p["name"] == "ENVIRONMENT" for e in p["value"]
          for v in e.split("=", 1)[1:]} for t in tests}
# The test programs (tests/): a changed program that is none of them, such as quilmoro.exe
# or a probe, is one the tests start or read: all of them run.
own = {w for used in words.values() for w in used if w.startswith(sys.argv[2] + "/tests/")}
every = any(c not in own for c in changed)
for name, used in words.items():
    if every or used & changed:
        print(name)
' "$changed" "$win64"
}

if build win64 all; then
  mapfile -t names < <(changed_tests)
  if [ ${#names[@]} = 0 ]; then
    echo "== test win64: no test program changed since the last check that passed"
  else
    unset DISPLAY
    if qm_lock_prefix && qm_start_xvfb 1280x1024 && qm_ensure_prefix 64 && qm_start_desktop 1280x1024; then
      filter="^($(printf '%s\n' "${names[@]}" | paste -sd'|'))\$"
      run_tests win64 -R "$filter" && touch "$passed"
    else
      failed+=("wine setup")
    fi
  fi
fi

echo "== summary"
printf '   build: native %s s, win64 %s s; tests: native %s s, win64 %s s\n' \
  "${took[build-native]:-?}" "${took[build-win64]:-?}" "${took[native]:-?}" "${took[win64]:--}"
if [ ${#failed[@]} -gt 0 ]; then
  printf '   FAILED: %s\n' "${failed[@]}"
  exit 1
fi
echo "   all passed"
