#!/usr/bin/env bash
# Random runs of quilmoro.exe under Wine, in a private Xvfb and the build/ prefix.
#   scripts/soak.sh              50 runs with seeds from the clock (make soak)
#   scripts/soak.sh 1234         replays the run of seed 1234, printing each action
#   scripts/soak.sh --runs 200 --first 7
# Builds what it needs in build/win64, configured as scripts/test.sh does.
# A run as root gives what it made in another user's checkout back to that user.
[ -n "${QM_AS_OWNER:-}" ] || exec "$(dirname "${BASH_SOURCE[0]}")/as-owner.sh" "${BASH_SOURCE[0]}" "$@"
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
repo="$(pwd)"
tree="$repo/build/win64"

# soak_build: the program and the driver, quietly; the log is shown on failure.
soak_build() {
  local log="$repo/build/logs/soak-build.log"
  mkdir -p "$repo/build/logs"
  qm_fresh_tree "$tree"
  # BUILD_TESTING=ON: make run may have made the tree without the tests.
  if cmake -S "$repo" -B "$tree" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON \
       -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-x86_64.cmake" >"$log" 2>&1 &&
     cmake --build "$tree" -j"${QM_JOBS:-2}" --target gui_soak >>"$log" 2>&1; then
    return 0
  fi
  "$repo/scripts/show-build-errors.sh" "$log"
  echo "soak: build failed (full log: $log)" >&2
  return 1
}

source "$repo/scripts/set-up-first.sh"
qm_set_up_first "$repo/scripts/soak.sh" "$@"
source "$repo/scripts/build-tree.sh"
soak_build || exit 1
source "$repo/scripts/wine-env.sh"
trap qm_wine_cleanup EXIT
trap 'exit 130' INT TERM
unset DISPLAY
qm_start_xvfb 1280x1024 && qm_ensure_prefix || exit 1
export LC_ALL=en_US.UTF-8
# What the driver drives and compares with, as its ctest definition names them
# (tests/CMakeLists.txt, QM_TEST_PATHS).
export QM_QUILMORO_EXE="$tree/app/quilmoro.exe" QM_FIXTURE_DIR="$repo/tests/support/fixtures"
[ $# -gt 0 ] || set -- --runs 50
"$QM_WINE" "$tree/tests/gui/gui_soak.exe" "$@"
