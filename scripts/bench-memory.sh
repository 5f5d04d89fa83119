#!/usr/bin/env bash
# Start-up memory of quilmoro.exe against the least program that shows the same window
# (bench/win32/), side by side under wine64 in a private Xvfb and build/wineprefix; the
# figures are in docs/benchmarks.md. Builds what is missing in $QM_WIN64_TREE (default
# build/win64, a Release tree). QM_MEMORY_RUNS runs (default 7), each program measured
# QM_MEMORY_SETTLE_MS after its window shows (default 1500); QM_MEMORY_STRIPPED=1 measures
# stripped copies of the two, as the release zips hold them. Arguments: more programs to
# compare, before the two (e.g. an older quilmoro.exe).
# A run as root gives what it made in another user's checkout back to that user.
[ -n "${QM_AS_OWNER:-}" ] || exec "$(dirname "${BASH_SOURCE[0]}")/as-owner.sh" "${BASH_SOURCE[0]}" "$@"
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
repo="$(pwd)"
tree="${QM_WIN64_TREE:-build/win64}"
source scripts/wine-env.sh
source scripts/build-tree.sh
trap qm_wine_cleanup EXIT
trap 'exit 130' INT TERM

qm_fresh_tree "$tree"
if [ ! -f "$tree/CMakeCache.txt" ]; then
  cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-x86_64.cmake" \
    >/dev/null || exit 1
fi
cmake --build "$tree" -j2 --target quilmoro qm_least_window qm_peak_memory >/dev/null || exit 1

pair=("$tree/app/quilmoro.exe" "$tree/bench/win32/qm_least_window.exe")
if [ "${QM_MEMORY_STRIPPED:-0}" = 1 ]; then
  mkdir -p "$tree/bench/win32/stripped"
  for i in 0 1; do
    x86_64-w64-mingw32-strip -o "$tree/bench/win32/stripped/${pair[$i]##*/}" "${pair[$i]}" || exit 1
    pair[$i]="$tree/bench/win32/stripped/${pair[$i]##*/}"
  done
fi
windows_path() { local p; p="$(realpath "$1")"; echo "Z:${p//\//\\}"; }
programs=()
for p in "$@" "${pair[@]}"; do
  programs+=("$(windows_path "$p")")
done

unset DISPLAY
qm_lock_prefix && qm_start_xvfb 1280x1024 && qm_ensure_prefix && qm_start_desktop 1280x1024 || exit 1
echo "wine: $("$QM_WINE" --version); $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
scripts/wine-exec.sh "$tree/bench/win32/qm_peak_memory.exe" "${QM_MEMORY_RUNS:-7}" \
  "${QM_MEMORY_SETTLE_MS:-1500}" "${programs[@]}"
