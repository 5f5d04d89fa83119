#!/usr/bin/env bash
# Builds the release: dist/quilmoro-<version>-win32.zip, dist/quilmoro-<version>-win64.zip
# and dist/SHA256SUMS. Each zip holds the stripped quilmoro.exe, the guide for Windows
# users (docs/windows/LEAME-README.txt) and the change log, both with CR LF line ends.
# The same commit gives the same bytes in any folder at any time: the program carries no
# link time and no build path, and the zip entries carry the commit's time
# (SOURCE_DATE_EPOCH, else the time of the last commit).
set -uo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
repo="$(pwd)"
logs="$repo/build/logs"
out="$repo/dist"

"$repo/scripts/setup.sh" || exit 1
source "$repo/scripts/build-tree.sh"
mkdir -p "$logs"

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH="$(git -C "$repo" log -1 --format=%ct 2>/dev/null)" || SOURCE_DATE_EPOCH=""
  [ -n "$SOURCE_DATE_EPOCH" ] || { echo "dist: not a git checkout: set SOURCE_DATE_EPOCH" >&2; exit 1; }
fi
export SOURCE_DATE_EPOCH
if [ -n "$(git -C "$repo" status --porcelain --untracked-files=no 2>/dev/null)" ]; then
  echo "dist: note: the checkout has uncommitted changes; the zips are not those of the commit"
fi

# build_exe <tree> <toolchain>: configures like make test and builds quilmoro.exe only.
build_exe() {
  local tree="$1" toolchain="$2" log="$logs/dist-$1.log"
  echo "== build $tree"
  qm_fresh_tree "$repo/build/$tree"
  if ! { cmake -S "$repo" -B "$repo/build/$tree" -DCMAKE_BUILD_TYPE=Release \
           -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/$toolchain.cmake" &&
         cmake --build "$repo/build/$tree" -j"${QM_JOBS:-2}" --target quilmoro; } >"$log" 2>&1; then
    "$repo/scripts/show-build-errors.sh" "$log"
    echo "dist: build $tree failed (full log: $log)" >&2
    return 1
  fi
}

build_exe win64 mingw-x86_64 && build_exe win32 mingw-i686 || exit 1

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$repo/build/win64/CMakeCache.txt")"
[ -n "$version" ] || { echo "dist: no project version in build/win64/CMakeCache.txt" >&2; exit 1; }
if ! grep -qx "## v$version" "$repo/CHANGELOG.md"; then
  echo "dist: CHANGELOG.md has no line \"## v$version\" for the version set in CMakeLists.txt" >&2
  exit 1
fi

stage="$repo/build/dist"
rm -rf "$stage" "$out"
mkdir -p "$stage" "$out"
sed "s/@VERSION@/$version/g" "$repo/docs/windows/LEAME-README.txt" >"$stage/LEAME-README.txt"

# pack <tree> <arch> <strip>: strips the program and zips it with the texts.
pack() {
  local tree="$1" arch="$2" strip="$3" name="quilmoro-$version-$2"
  mkdir -p "$stage/$arch"
  # strip stamps the PE header with SOURCE_DATE_EPOCH, else with the time: keep it 0.
  SOURCE_DATE_EPOCH=0 "$strip" --strip-all -o "$stage/$arch/quilmoro.exe" "$repo/build/$tree/app/quilmoro.exe" ||
    return 1
  python3 "$repo/scripts/check_exe.py" --stripped "$stage/$arch/quilmoro.exe" "$repo" || return 1
  python3 "$repo/scripts/make_zip.py" "$out/$name.zip" "$SOURCE_DATE_EPOCH" \
    "$name/quilmoro.exe=$stage/$arch/quilmoro.exe" \
    "$name/LEAME-README.txt=$stage/LEAME-README.txt" \
    "$name/CHANGELOG.txt=$repo/CHANGELOG.md" || return 1
  printf '   %s: quilmoro.exe %s bytes (%s before strip)\n' "$name.zip" \
    "$(stat -c %s "$stage/$arch/quilmoro.exe")" "$(stat -c %s "$repo/build/$tree/app/quilmoro.exe")"
}

echo "== pack $version"
pack win64 win64 x86_64-w64-mingw32-strip && pack win32 win32 i686-w64-mingw32-strip || exit 1
(cd "$out" && sha256sum "quilmoro-$version-win32.zip" "quilmoro-$version-win64.zip" >SHA256SUMS) || exit 1
sed 's/^/   /' "$out/SHA256SUMS"
echo "dist: done, in dist/"
