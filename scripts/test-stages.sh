# Sourced by scripts/test.sh (make test) and scripts/check.sh (make check): building a
# tree and running its tests. The caller sets repo, jobs and logs; failed and took gather
# what failed and how long each stage took.

failed=()
declare -A took=()  # seconds per stage

# show_warnings <log>: each warning once, with the project line it comes from when it is
# reported in a system header (the last "In function", "inlined from" or "required from"
# line naming a file of the checkout before it).
show_warnings() {
  awk -v repo="$repo/" '
    function here(s,   m) {
      if (match(s, repo "[^: ]+:[0-9]+")) return substr(s, RSTART + length(repo), RLENGTH - length(repo))
      return ""
    }
    /warning:/ {
      w = $0
      sub(repo, "", w)
      if (index($0, repo) != 1 && from != "") w = w "\n      from " from
      if (!(w in seen)) { seen[w] = 1; print "   " w }
      from = ""; next
    }
    /^\[ *[0-9]+%\]/ { from = ""; next }
    { if ((h = here($0)) != "") from = h }
  ' "$1" | head -60
}

# tree_args <tree>: the CMake arguments of the tree native, win64 or win32, into the array
# args. The native tests run under AddressSanitizer and UndefinedBehaviorSanitizer. The
# benchmarks are built there too, not run (scripts/bench.sh runs them), so that a newer
# Google Benchmark cannot break them unseen. BUILD_TESTING=ON: make run and make dist make
# their trees without the tests.
tree_args() {
  case "$1" in
    native) args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_SANITIZE=ON -DQM_BENCH=ON -DBUILD_TESTING=ON) ;;
    win64) args=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-x86_64.cmake" -DBUILD_TESTING=ON) ;;
    win32) args=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-i686.cmake" -DBUILD_TESTING=ON) ;;
  esac
}

# build <tree> <targets>: configure and build quietly the targets ("all", or those the
# tree's stages use); the log is shown on failure.
build() {
  local tree="$1" targets="$2" args
  local log="$logs/$tree.log" start=$SECONDS
  tree_args "$tree"
  echo "== build $tree"
  qm_fresh_tree "$repo/build/$tree"
  if cmake -S "$repo" -B "$repo/build/$tree" "${args[@]}" >"$log" 2>&1 &&
     cmake --build "$repo/build/$tree" -j"$jobs" --target $targets >>"$log" 2>&1; then
    if grep -q 'warning:' "$log"; then
      echo "   warnings:"; show_warnings "$log"
    fi
    took[build-$tree]=$((SECONDS - start))
    echo "   ok (${took[build-$tree]} s)"
    return 0
  fi
  # Show from the first error on; the whole log stays in build/logs.
  "$repo/scripts/show-build-errors.sh" "$log"
  echo "   FAILED: build $tree (full log: $log)"
  failed+=("build $tree")
  return 1
}

# skip_reasons <tree>: each test of the last ctest run that was skipped, with the reason it
# printed ("not run: ..."), which ctest itself does not show.
skip_reasons() {
  awk '/^[0-9]+\/[0-9]+ Test: / { name = $3 }
       /^not run: / { sub(/^not run: /, ""); if (!seen[name ": " $0]++) print "   skipped " name ": " $0 }' \
    "$repo/build/$1/Testing/Temporary/LastTest.log" 2>/dev/null
}

# run_tests <tree> [ctest args...]: ctest, with the counts it prints and the reasons of the
# tests it skipped; the time is kept.
run_tests() {
  local tree="$1" start=$SECONDS status=0; shift
  echo "== test $tree"
  ctest --test-dir "$repo/build/$tree" --output-on-failure "$@" 2>&1 | tee "$logs/ctest-$tree.log" ||
    status=1
  skip_reasons "$tree" | tee -a "$logs/ctest-$tree.log"
  took[$tree]=$((SECONDS - start))
  [ $status = 0 ] || failed+=("tests $tree")
  return $status
}

# run_bundle <tree> <wine> [label]: the tree's Windows test bundle, packed as make dist
# packs it (scripts/pack_tests.py, with the stripped program of check_release), unzipped
# into a folder of its own outside the checkout and run there by its run-tests.exe under
# <wine>: every test passes or is skipped with its reason. Its reports go to build/logs.
run_bundle() {
  local tree="$1" wine="$2" start=$SECONDS status=0 version folder name
  echo "== bundle $tree"
  version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$repo/build/$tree/CMakeCache.txt")"
  name="quilmoro-$version-tests-$tree"
  folder="$(mktemp -d "${TMPDIR:-/tmp}/quilmoro-bundle.XXXXXX")" || { failed+=("bundle $tree"); return 1; }
  if python3 "$repo/scripts/pack_tests.py" "$repo/build/$tree" "$repo" \
       "$repo/build/$tree/quilmoro-stripped.exe" "$folder/$name.zip" 0 &&
     (cd "$folder" && python3 -m zipfile -e "$name.zip" . && rm "$name.zip"); then
    (cd "$folder/$name" && "$wine" ./run-tests.exe -o "$logs/bundle-$tree.txt" -J "$logs/bundle-$tree.xml") \
      >"$logs/bundle-$tree.log" 2>&1 || status=1
    # The results as they came; of the tests that passed, only the count.
    grep -vE '^\[ *[0-9]+/[0-9]+\] .* passed +[0-9.]+ s$' "$logs/bundle-$tree.log" | sed 's/^/   /'
  else
    status=1
  fi
  rm -rf "$folder"
  took[bundle-$tree]=$((SECONDS - start))
  [ $status = 0 ] || failed+=("bundle $tree")
  return $status
}
