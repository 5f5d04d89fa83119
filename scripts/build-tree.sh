# Sourced by the scripts that configure build trees.

# qm_fresh_tree <tree folder>: a tree configured for another folder (the checkout was
# copied or moved) is removed, so that CMake configures it anew instead of stopping
# with "CMakeCache.txt directory is different".
qm_fresh_tree() {
  local tree="$1" cache="$1/CMakeCache.txt" home dir repo
  [ -f "$cache" ] || return 0
  repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)"
  home="$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache")"
  dir="$(sed -n 's/^CMAKE_CACHEFILE_DIR:INTERNAL=//p' "$cache")"
  if [ "$(realpath -m "$home")" != "$repo" ] || [ "$(realpath -m "$dir")" != "$(realpath -m "$tree")" ]; then
    echo "${tree#"$repo"/} was configured for $home (a copied or moved checkout): configuring it anew"
    rm -rf "$tree"
  fi
}

# qm_build_program <tree folder> <toolchain> <log>: configures the tree like make test and
# builds quilmoro.exe only; on failure shows the errors (the whole output stays in <log>).
# A new tree is configured without the tests (BUILD_TESTING=OFF), so that nothing of the
# test toolchain is needed; a tree make test configured keeps its tests.
qm_build_program() {
  local tree="$1" toolchain="$2" log="$3" repo testing=()
  repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  qm_fresh_tree "$tree"
  [ -f "$tree/CMakeCache.txt" ] || testing=(-DBUILD_TESTING=OFF)
  if ! { cmake -S "$repo" -B "$tree" -DCMAKE_BUILD_TYPE=Release "${testing[@]}" \
           -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/$toolchain.cmake" &&
         cmake --build "$tree" -j"${QM_JOBS:-2}" --target quilmoro; } >"$log" 2>&1; then
    "$repo/scripts/show-build-errors.sh" "$log"
    return 1
  fi
}
