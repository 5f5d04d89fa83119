#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, native, ASan + UBSan) in build/fuzz and runs each one.
#   scripts/fuzz.sh            each target for $FUZZ_SECONDS (default 600) on its growing corpus
#   scripts/fuzz.sh brief      each target for $FUZZ_BRIEF_SECONDS (default 15), as many at once as
#                              there are cores: used by make test
#   scripts/fuzz.sh coverage   line coverage of the portable code over the corpus (build/fuzz-cov)
# FUZZ_TIMEOUT (default 60) is the seconds one input may take: generous, the machine is shared.
# FUZZ_JOBS=N runs up to N targets at once (default 1, brief: the cores); FUZZ_PARALLEL=1 runs
# all of them at the same time.
# Corpora: seeds in fuzz/corpus/<target>, what the runs add in build/fuzz-corpus/<target>.
# A finding is saved as build/fuzz-findings/<target>-crash-* and fails the run.
# A run as root gives what it made in another user's checkout back to that user.
[ -n "${QM_AS_OWNER:-}" ] || exec "$(dirname "${BASH_SOURCE[0]}")/as-owner.sh" "${BASH_SOURCE[0]}" "$@"
set -uo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
repo="$(pwd)"
mode="${1:-long}"
targets=(fuzz_dbcreate fuzz_dbcreate_disk fuzz_texts fuzz_names)
logs="$repo/build/logs"
mkdir -p "$logs" "$repo/build/fuzz-findings"
source "$repo/scripts/build-tree.sh"

# configure_and_build <tree> <cmake args...>
configure_and_build() {
  local tree="$1"; shift
  local log="$logs/$tree.log"
  qm_fresh_tree "$repo/build/$tree"
  if CC=clang CXX=clang++ cmake -S "$repo" -B "$repo/build/$tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
       -DQM_FUZZ=ON -DQM_BENCH=OFF "$@" >"$log" 2>&1 &&
     cmake --build "$repo/build/$tree" -j"${QM_JOBS:-2}" --target "${targets[@]}" >>"$log" 2>&1; then
    return 0
  fi
  "$repo/scripts/show-build-errors.sh" "$log"
  echo "   FAILED: build $tree (full log: $log)"
  return 1
}

# run_target <target> <seconds>: prints the executions and their rate; fails on a finding.
run_target() {
  local t="$1" seconds="$2" start=$SECONDS
  local corpus="$repo/build/fuzz-corpus/$t" log="$logs/$t.log"
  mkdir -p "$corpus"
  "$repo/build/fuzz/fuzz/$t" -max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-60}" -print_final_stats=1 \
    -artifact_prefix="$repo/build/fuzz-findings/$t-" "$corpus" "$repo/fuzz/corpus/$t" \
    >"$log" 2>&1
  local rc=$?
  local execs
  execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)"
  printf '   %-20s %12s executions in %4d s' "$t" "${execs:-?}" "$((SECONDS - start))"
  printf '  (corpus %d)\n' "$(find "$corpus" -type f | wc -l)"
  if [ $rc -ne 0 ]; then
    echo "   FINDING in $t (exit $rc); log: $log"
    grep -m1 -E 'invariant broken|ERROR: |runtime error' "$log" | sed 's/^/     /'
    return 1
  fi
}

fuzz_runs() {
  local seconds="$1" failed=0 start=$SECONDS
  echo "== build fuzz"
  configure_and_build fuzz || return 1
  echo "   ok ($((SECONDS - start)) s)"
  echo "== fuzz ($seconds s per target)"
  # At most $jobs targets at once, each on a core of its own when $jobs is the number of
  # cores (FUZZ_PARALLEL=1: all at once, sharing the cores).
  local jobs="${FUZZ_JOBS:-1}" running=0
  [ "${FUZZ_PARALLEL:-0}" = 1 ] && jobs=${#targets[@]}
  for t in "${targets[@]}"; do
    if [ "$running" -ge "$jobs" ]; then
      wait -n || failed=1
      running=$((running - 1))
    fi
    run_target "$t" "$seconds" &
    running=$((running + 1))
  done
  while [ "$running" -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
  done
  return $failed
}

# llvm_tool <name>: llvm-<name>, else the one of clang's own version (llvm-<name>-19).
llvm_tool() {
  if command -v "llvm-$1" >/dev/null; then echo "llvm-$1"; return; fi
  echo "llvm-$1-$(clang -dumpversion | cut -d. -f1)"
}

# Runs every target once over its corpus with instrumentation and reports the lines
# covered in the code the targets link (ground/, platform/, table/, handler/), without the
# Windows-only parts.
fuzz_coverage() {
  echo "== build fuzz-cov"
  configure_and_build fuzz-cov -DQM_COVERAGE=ON || return 1
  local profiles="$repo/build/fuzz-cov/profiles" objects=()
  rm -rf "$profiles"; mkdir -p "$profiles"
  for t in "${targets[@]}"; do
    mkdir -p "$repo/build/fuzz-corpus/$t"
    LLVM_PROFILE_FILE="$profiles/$t.profraw" "$repo/build/fuzz-cov/fuzz/$t" -runs=0 \
      "$repo/build/fuzz-corpus/$t" "$repo/fuzz/corpus/$t" >"$logs/$t-cov.log" 2>&1
    objects+=(-object "$repo/build/fuzz-cov/fuzz/$t")
  done
  "$(llvm_tool profdata)" merge -sparse "$profiles"/*.profraw -o "$profiles/all.profdata" || return 1
  "$(llvm_tool cov)" report "${objects[@]:1}" -instr-profile="$profiles/all.profdata" \
    -ignore-filename-regex='/(tests|fuzz|googletest)/|^/usr/|_win32\.cpp$|/win32/|errorform' \
    | tee "$logs/fuzz-coverage.txt" | sed -n '1,2p;$p'
}

case "$mode" in
  long) fuzz_runs "${FUZZ_SECONDS:-600}" ;;
  brief) FUZZ_JOBS="${FUZZ_JOBS:-$(nproc)}" fuzz_runs "${FUZZ_BRIEF_SECONDS:-15}" ;;
  coverage) fuzz_coverage ;;
  *) echo "usage: $0 [long|brief|coverage]" >&2; exit 2 ;;
esac
