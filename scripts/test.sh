#!/usr/bin/env bash
# Installs what is needed, then builds and runs the whole test suite twice:
# a plain optimised build and a build with AddressSanitizer and
# UndefinedBehaviorSanitizer (LeakSanitizer included). Between the two it
# runs the golden, tokenizer and text writer tests in a build without vector
# code (KELP_NO_SIMD: the scanners' plain twins), then replays every fuzz
# seed and fuzzes each target briefly (about a minute).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

run_suite() {
  local config=$1 dir=build/$1
  local flags=(-DKELP_WERROR=ON)
  [[ $config == asan ]] && flags+=(-DKELP_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
  cmake -S . -B "$dir" "${flags[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== tests ($config) =="
  ASAN_OPTIONS=detect_leaks=1 ctest --test-dir "$dir" -j "$jobs" --output-on-failure
}

run_suite release
echo "== golden, tokenizer and text writer tests (no vector code) =="
cmake -S . -B build/nosimd -DKELP_WERROR=ON -DKELP_NO_SIMD=ON >/dev/null
cmake --build build/nosimd -j "$jobs" --target golden_tests KelpEncoder_html_tests
build/nosimd/tests/golden_tests --gtest_brief=1
build/nosimd/tests/KelpEncoder_html_tests --gtest_brief=1
echo "== fuzz (short run) =="
KELP_FUZZ_JOBS=$jobs fuzz/run.sh ci
run_suite asan
