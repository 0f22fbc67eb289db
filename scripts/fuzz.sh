#!/usr/bin/env bash
# Runs every libFuzzer target for a longer time than the test suite does (default 300 s each,
# all targets at once), keeping what they find in build-fuzz/fuzz/corpus/, and prints the
# number of executions per target. Needs clang (apt-get install clang libclang-rt-dev).
#   bash scripts/fuzz.sh [SECONDS_PER_TARGET]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
command -v clang++ >/dev/null || { echo "fuzz.sh: clang++ is needed" >&2; exit 2; }
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVAEL_FUZZ=ON \
  -DVAEL_SANITIZE=ON -DVAEL_BENCHMARKS=OFF >/dev/null
targets=(fuzz_interval fuzz_filter fuzz_convert fuzz_layout)
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
pids=()
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/fuzz/corpus/$t"
  seeds=("../../fuzz/corpus/$t")
  [ "$t" = fuzz_layout ] && seeds+=(../../layouts ../../frame/tests/testplugin)
  (cd build-fuzz/fuzz && "../bin/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
     "corpus/$t" "${seeds[@]}" >"$t.log" 2>&1) &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then result=ok; else result="FINDING (see build-fuzz/fuzz/$t.log)"; status=1; fi
  execs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "build-fuzz/fuzz/$t.log" | grep -Eo '[0-9]+$' || echo "?")
  printf '%-14s %12s executions in %ss  %s\n' "$t" "$execs" "$seconds" "$result"
done
exit "$status"
