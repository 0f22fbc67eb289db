#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UBSan, and runs every test.
# PostgreSQL tests run against VAEL_TEST_PG when set; otherwise a throw-away local server is started.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
if [ -z "${VAEL_TEST_PG:-}" ]; then
  if VAEL_TEST_PG=$(bash scripts/pg-test-server.sh start); then export VAEL_TEST_PG
  else echo "warning: no PostgreSQL server; PostgreSQL tests will be skipped" >&2; unset VAEL_TEST_PG; fi
fi
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVAEL_SANITIZE=ON -DVAEL_BENCHMARKS=OFF >/dev/null
cmake --build build-asan -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd build-asan
set +e
ctest --output-on-failure -j"$(nproc)" --timeout 600 2>&1 | tee ctest.log
status=${PIPESTATUS[0]}
set -e
# Tests that need a database carry the backend in their name: say how many ran on each.
for backend in SQLite PostgreSQL; do
  ran=$(grep -cE "Test +#[0-9]+: .*${backend}.* Passed" ctest.log || true)
  skipped=$(grep -cE "Test +#[0-9]+: .*${backend}.*Skipped" ctest.log || true)
  echo "${backend} tests: ${ran} passed, ${skipped} skipped"
done
grep -E "tests passed, [0-9]+ tests failed out of" ctest.log | tail -n 1
cd ..

# With clang: build everything once more with it (the code must stay portable to clang) and run
# each libFuzzer target for a short fixed time on its seed corpus (scripts/fuzz.sh runs longer).
if command -v clang++ >/dev/null; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVAEL_FUZZ=ON \
    -DVAEL_SANITIZE=ON -DVAEL_BENCHMARKS=OFF -DVAEL_FUZZ_SECONDS="${VAEL_FUZZ_SECONDS:-20}" >/dev/null
  if cmake --build build-fuzz -j"$(nproc)"; then
    (cd build-fuzz && ctest -L fuzz --output-on-failure -j4) || status=1
  else
    echo "the clang build failed" >&2
    status=1
  fi
else
  echo "warning: no clang; the clang build and the fuzz targets were skipped" >&2
fi
exit "$status"
