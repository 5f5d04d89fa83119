#!/usr/bin/env bash
# Runs ctest in a Windows tree under a private Xvfb and the build/ Wine prefix.
# Arguments go to ctest, e.g.: scripts/wine-ctest.sh -R table_ --output-on-failure
# Tree: $QM_WIN64_TREE, else build/win64 (build it first: make test, or cmake --build);
# QM_WIN64_TREE=build/win32 for the i686 one (scripts/test.sh runs its set: -L run32 -j2).
# A run as root gives what it made in another user's checkout back to that user.
[ -n "${QM_AS_OWNER:-}" ] || exec "$(dirname "${BASH_SOURCE[0]}")/as-owner.sh" "${BASH_SOURCE[0]}" "$@"
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
tree="${QM_WIN64_TREE:-build/win64}"
[ -f "$tree/CTestTestfile.cmake" ] || { echo "No Windows test tree at $tree" >&2; exit 1; }
source scripts/wine-env.sh
# The tests' one known locale, as make test gives them (their fixtures are English).
export LC_ALL="${QM_TEST_LOCALE:-en_US.UTF-8}"
trap qm_wine_cleanup EXIT
trap 'exit 130' INT TERM
unset DISPLAY
qm_lock_prefix && qm_start_xvfb 1280x1024 && qm_ensure_prefix && qm_start_desktop 1280x1024 || exit 1
ctest --test-dir "$tree" "$@"
