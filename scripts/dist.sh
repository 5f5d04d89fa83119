#!/usr/bin/env bash
# Builds the release: dist/quilmoro-<version>-win32.zip, dist/quilmoro-<version>-win64.zip
# and dist/SHA256SUMS. Each zip holds the stripped quilmoro.exe, the guide for Windows
# users (docs/windows/LEAME-README.txt), their list of changes
# (docs/windows/CAMBIOS-CHANGES.txt) and the licence (LICENSE, as LICENSE.txt), the texts
# with CR LF line ends.
# Beside them, the test bundles dist/quilmoro-<version>-tests-win32.zip and -tests-win64.zip
# (scripts/pack_tests.py): that program with every Windows test of its tree and
# run-tests.exe, which runs them on any Windows machine in one step.
# The same commit gives the same bytes in any folder at any time: the program carries no
# link time and no build path, and the zip entries carry the commit's time
# (SOURCE_DATE_EPOCH, else the time of the last commit).
# With QM_SIGN_CERT and QM_SIGN_KEY set, both programs are signed and the signatures
# verified before they are zipped (scripts/sign_exe.sh says how); without them they are
# not signed.
# A run as root gives what it made in another user's checkout back to that user.
[ -n "${QM_AS_OWNER:-}" ] || exec "$(dirname "${BASH_SOURCE[0]}")/as-owner.sh" "${BASH_SOURCE[0]}" "$@"
set -uo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
repo="$(pwd)"
logs="$repo/build/logs"
out="$repo/dist"

"$repo/scripts/setup.sh" dist || exit 1
source "$repo/scripts/build-tree.sh"
mkdir -p "$logs"
jobs="${QM_JOBS:-2}"
# The trees built as make test builds them (tree_args), tests and all: the bundles carry
# the tests, and quilmoro.exe comes out the same either way.
source "$repo/scripts/test-stages.sh"

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH="$(git -C "$repo" log -1 --format=%ct 2>/dev/null)" || SOURCE_DATE_EPOCH=""
  [ -n "$SOURCE_DATE_EPOCH" ] || { echo "dist: not a git checkout: set SOURCE_DATE_EPOCH" >&2; exit 1; }
fi
export SOURCE_DATE_EPOCH
signing=0
if [ -n "${QM_SIGN_CERT:-}${QM_SIGN_KEY:-}" ]; then
  [ -n "${QM_SIGN_CERT:-}" ] && [ -n "${QM_SIGN_KEY:-}" ] ||
    { echo "dist: set both QM_SIGN_CERT and QM_SIGN_KEY to sign, or neither" >&2; exit 1; }
  signing=1
fi
if [ -n "$(git -C "$repo" status --porcelain --untracked-files=no 2>/dev/null)" ]; then
  echo "dist: note: the checkout has uncommitted changes; the zips are not those of the commit"
fi

build win64 all && build win32 all || exit 1

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$repo/build/win64/CMakeCache.txt")"
[ -n "$version" ] || { echo "dist: no project version in build/win64/CMakeCache.txt" >&2; exit 1; }
if ! grep -qx "## v$version" "$repo/CHANGELOG.md"; then
  echo "dist: CHANGELOG.md has no line \"## v$version\" for the version set in CMakeLists.txt" >&2
  exit 1
fi
changes="$repo/docs/windows/CAMBIOS-CHANGES.txt"
if ! grep -qx "Versión $version" "$changes" || ! grep -qx "Version $version" "$changes"; then
  echo "dist: docs/windows/CAMBIOS-CHANGES.txt lacks the lines \"Versión $version\" and \"Version $version\"" >&2
  exit 1
fi

# The release check on the programs as built (their symbols show the stack canaries and
# the entry point), then again as stripped and signed.
for tree in win64 win32; do
  python3 "$repo/scripts/check_exe.py" "$repo/build/$tree/app/quilmoro.exe" "$repo" ||
    { echo "dist: build/$tree/app/quilmoro.exe fails the release check (above)" >&2; exit 1; }
done

stage="$repo/build/dist"
rm -rf "$stage" "$out"
mkdir -p "$stage" "$out"
sed "s/@VERSION@/$version/g" "$repo/docs/windows/LEAME-README.txt" >"$stage/LEAME-README.txt"

# pack <tree> <arch> <strip>: strips the program, signs it when asked, and zips it with the
# texts.
pack() {
  local tree="$1" arch="$2" strip="$3" name="quilmoro-$version-$2" exe="$stage/$2/quilmoro.exe"
  mkdir -p "$stage/$arch"
  # strip stamps the PE header with SOURCE_DATE_EPOCH, else with the time: keep it 0.
  SOURCE_DATE_EPOCH=0 "$strip" --strip-all -o "$stage/$arch/stripped.exe" "$repo/build/$tree/app/quilmoro.exe" ||
    return 1
  if [ $signing = 1 ]; then
    "$repo/scripts/sign_exe.sh" "$stage/$arch/stripped.exe" "$exe" || return 1
  else
    mv "$stage/$arch/stripped.exe" "$exe"
  fi
  python3 "$repo/scripts/check_exe.py" --stripped "$exe" "$repo" || return 1
  python3 "$repo/scripts/make_zip.py" "$out/$name.zip" "$SOURCE_DATE_EPOCH" \
    "$name/quilmoro.exe=$exe" \
    "$name/LEAME-README.txt=$stage/LEAME-README.txt" \
    "$name/CAMBIOS-CHANGES.txt=$changes" \
    "$name/LICENSE.txt=$repo/LICENSE" || return 1
  printf '   %s: quilmoro.exe %s bytes (%s before strip)%s\n' "$name.zip" \
    "$(stat -c %s "$exe")" "$(stat -c %s "$repo/build/$tree/app/quilmoro.exe")" \
    "$([ $signing = 1 ] && echo ", signed")"
}

echo "== pack $version"
pack win64 win64 x86_64-w64-mingw32-strip && pack win32 win32 i686-w64-mingw32-strip || exit 1
# The test bundles, each with the release program just packed.
for tree in win64 win32; do
  python3 "$repo/scripts/pack_tests.py" "$repo/build/$tree" "$repo" "$stage/$tree/quilmoro.exe" \
    "$out/quilmoro-$version-tests-$tree.zip" "$SOURCE_DATE_EPOCH" || exit 1
done
(cd "$out" && sha256sum "quilmoro-$version-win32.zip" "quilmoro-$version-win64.zip" \
   "quilmoro-$version-tests-win32.zip" "quilmoro-$version-tests-win64.zip" >SHA256SUMS) || exit 1
sed 's/^/   /' "$out/SHA256SUMS"
echo "dist: done, in dist/"
