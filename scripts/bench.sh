#!/usr/bin/env bash
# Builds the native tree (Release) and runs the table-creation benchmarks:
# each pair of DBCREATE and shapelib with its ratio (time ours / time shapelib).
# Build directory: $QM_BENCH_BUILD, else build-bench in the repo. Scratch files
# go under $QM_BENCH_DIR (default /tmp); $QM_BENCH_REPS repetitions (default 5),
# of which the medians are compared. Extra arguments go to the benchmark.
# A run as root gives what it made in another user's checkout back to that user.
[ -n "${QM_AS_OWNER:-}" ] || exec "$(dirname "${BASH_SOURCE[0]}")/as-owner.sh" "${BASH_SOURCE[0]}" "$@"
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QM_BENCH_BUILD:-$repo/build-bench}"

cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQM_BENCH=ON >/dev/null
cmake --build "$build" --target dbf_create_bench -j2 >/dev/null

echo "machine: $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) cores," \
     "load $(cut -d' ' -f1-3 /proc/loadavg); scratch: $(df -T "${QM_BENCH_DIR:-/tmp}" | awk 'NR==2 {print $2}')"
"$build/bench/dbf_create_bench" --benchmark_min_time=0.2 --benchmark_repetitions="${QM_BENCH_REPS:-5}" \
  --benchmark_report_aggregates_only=true --benchmark_color=false "$@"
