#!/usr/bin/env bash
# Builds the three trees and runs the tests: native ones directly, Windows x86-64 ones
# under wine64 inside a private Xvfb, the x86-64 test bundle as make dist packs it (its own
# runner, in a folder away from the build tree), then a chosen set of the i686 ones under
# Wine's 32-bit loader through QEMU's user-mode emulator. Used by `make test` and CI.
# A run as root gives what it made in another user's checkout back to that user.
[ -n "${QM_AS_OWNER:-}" ] || exec "$(dirname "${BASH_SOURCE[0]}")/as-owner.sh" "${BASH_SOURCE[0]}" "$@"
set -uo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
repo="$(pwd)"
jobs="${QM_JOBS:-2}"
logs="$repo/build/logs"

source "$repo/scripts/set-up-first.sh"
qm_set_up_first "$repo/scripts/test.sh" "$@"
echo "== set-up ($qm_set_up_seconds s)"
mkdir -p "$logs"
rm -f "$logs"/ctest-*.log
source "$repo/scripts/wine-env.sh"
source "$repo/scripts/build-tree.sh"
source "$repo/scripts/test-stages.sh"
trap qm_wine_cleanup EXIT
trap 'exit 130' INT TERM

# The 32-bit stage: a chosen set of the i686 tree (label run32, see tests/CMakeLists.txt),
# one emulated process per executable, two at a time. It fails, saying why, where 32-bit
# programs cannot run; it is never skipped.
run_i686_tests() {
  if ! qm_i686_ready || ! qm_prefix_has_i686; then
    qm_prefix_has_i686 || echo "The Wine prefix has no 32-bit half (drive_c/windows/syswow64)." >&2
    echo "== test win32: FAILED, 32-bit programs cannot run here (see above)"
    failed+=("tests win32 (no 32-bit run)")
    return 1
  fi
  run_tests win32 -L run32 -j2
}

# fuzz_briefly: each libFuzzer target for a few seconds (clang, ASan + UBSan).
fuzz_briefly() {
  local start=$SECONDS
  "$repo/scripts/fuzz.sh" brief || failed+=("fuzz")
  echo "   fuzz stage: $((SECONDS - start)) s"
}

# check_release <tree> <strip>: the release check (scripts/check_exe.py), as built and as
# stripped for the zips (make dist): no build path and no build time, so the same commit
# gives the same bytes; ASLR, DEP, stack canaries and the other hardening marks; and
# imports of Windows' known DLLs only, and none of their functions that Windows forwards
# outside them, so that no DLL beside the program is loaded.
check_release() {
  local tree="$1" strip="$2" exe="$repo/build/$1/app/quilmoro.exe" copy="$repo/build/$1/quilmoro-stripped.exe"
  local ok=1
  echo "== check $tree quilmoro.exe: reproducible, hardened, no DLL planting"
  python3 "$repo/scripts/check_exe.py" "$exe" "$repo" || ok=0
  # Stripped whatever the check found: the test bundle is packed with this copy.
  if SOURCE_DATE_EPOCH=0 "$strip" --strip-all -o "$copy" "$exe"; then
    python3 "$repo/scripts/check_exe.py" --stripped "$copy" "$repo" || ok=0
  else
    ok=0
  fi
  if [ $ok = 1 ]; then echo "   ok"; else failed+=("check $tree quilmoro.exe"); fi
}

# Tests see one known locale; the ones about languages set their own.
export LC_ALL="${QM_TEST_LOCALE:-en_US.UTF-8}"
# The whole run: the faulty-disk tests fail where they cannot mount, instead of being skipped.
export QM_FAULTY_DISK=required

# Quick stage: every include and library link points down the layers.
echo "== layers"
if ! "$repo/scripts/check-layers.sh" | sed 's/^/   /'; then failed+=("layers"); fi
# Quick stage: the sources laid out as .clang-format says (make format lays them out).
echo "== format"
if ! "$repo/scripts/format.sh" --check | sed 's/^/   /'; then failed+=("format"); fi
# Quick stage: the workflow that runs the test bundles on Windows runners, linted offline
# with a current actionlint (scripts/setup.sh installs it).
echo "== workflows"
if ! node "$repo/scripts/lint_workflows.js" "$repo/build/tools/actionlint" "$repo"/.github/workflows/*.yml |
     sed 's/^/   /'; then
  failed+=("workflows")
fi

# Never the user's display: a private one, so runs are alike everywhere.
unset DISPLAY
# One user of the prefix at a time (make run shares it).
qm_lock_prefix
# Making the Wine prefix takes minutes (its 32-bit half starts emulated programs) and needs
# no display: it is made while the trees are built.
rm -f "$logs/prefix.seconds"
( start=$SECONDS; qm_ensure_prefix; rc=$?
  echo $((SECONDS - start)) >"$logs/prefix.seconds"; exit $rc ) >"$logs/prefix.log" 2>&1 &
prefix_pid=$!

native_ok=0; win64_ok=0; win32_ok=0
# The trees' arguments: tree_args in scripts/test-stages.sh.
build native all && native_ok=1
build win64 all && win64_ok=1
[ $win64_ok = 1 ] && check_release win64 x86_64-w64-mingw32-strip
[ $native_ok = 1 ] && run_tests native

# The i686 tree (the program and what the 32-bit stage runs, target run32) and the brief
# fuzzing need neither the display nor Wine: they go on at a lower priority while the
# x86-64 Wine stages run, which mostly wait for windows, and report when those are done.
background="$logs/background"
rm -f "$background.state"
( renice -n 10 -p "$BASHPID" >/dev/null
  failed=(); took=()
  build win32 "quilmoro run32" && win32_ok=1 && check_release win32 i686-w64-mingw32-strip
  fuzz_briefly
  { echo "win32_ok=$win32_ok"
    for k in "${!took[@]}"; do printf 'took[%q]=%q\n' "$k" "${took[$k]}"; done
    for f in "${failed[@]}"; do printf 'failed+=(%q)\n' "$f"; done
  } >"$background.state"
) >"$background.log" 2>&1 </dev/null &
background_pid=$!

wine_ok=0
if [ $win64_ok = 1 ]; then
  wait "$prefix_pid"; prefix_rc=$?
  cat "$logs/prefix.log"
  if [ $prefix_rc = 0 ] && qm_start_xvfb 1280x1024 && qm_ensure_prefix && qm_start_desktop 1280x1024; then
    wine_ok=1
    run_tests win64
    run_bundle win64 "$QM_WINE"
  else
    failed+=("wine setup")
  fi
fi

# The background's report, once the Wine stages are done.
wait "$background_pid"
cat "$background.log"
if [ -f "$background.state" ]; then
  source "$background.state"
else
  failed+=("build win32 and fuzz (ended early, see $background.log)")
fi
[ $wine_ok = 1 ] && [ $win32_ok = 1 ] && run_i686_tests

wait "$prefix_pid" 2>/dev/null
took[prefix]="$(cat "$logs/prefix.seconds" 2>/dev/null)"
echo "== summary"
printf '   %-7s %s s\n' "set-up:" "$qm_set_up_seconds"
printf '   %-7s native %s s, win64 %s s, win32 %s s; Wine prefix %s s\n' "build:" \
  "${took[build-native]:-?}" "${took[build-win64]:-?}" "${took[build-win32]:-?}" "${took[prefix]:-?}"
for t in native win64 win32; do
  [ -f "$logs/ctest-$t.log" ] && printf '   %-7s %s (%s s)\n' "$t:" \
    "$(grep -E 'tests passed|No tests were found' "$logs/ctest-$t.log" | tail -n1)" "${took[$t]:-?}"
done
for t in win64 win32; do
  [ -n "${took[bundle-$t]:-}" ] && printf '   %-7s %s (%s s)\n' "bundle:" \
    "$t: $(grep -E '^[0-9]+ passed, [0-9]+ failed, [0-9]+ skipped' "$logs/bundle-$t.log" | tail -n1)" \
    "${took[bundle-$t]}"
done
if [ ${#failed[@]} -gt 0 ]; then
  printf '   FAILED: %s\n' "${failed[@]}"
  exit 1
fi
echo "   all passed"
