#!/usr/bin/env bash
# Builds the libFuzzer programs in build/fuzz (a build of its own: clang,
# coverage instrumentation, AddressSanitizer and UndefinedBehaviorSanitizer).
# Needs the Debian packages clang and libclang-rt-14-dev (or the runtime of
# the installed clang version).
# Usage: fuzz/build.sh [target...]   (no target: all of them)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$root/build/fuzz"
CC="${CC:-clang}" CXX="${CXX:-clang++}" \
  cmake -S "$root/fuzz" -B "$dir" -DCMAKE_C_COMPILER="${CC:-clang}" \
        -DCMAKE_CXX_COMPILER="${CXX:-clang++}" >/dev/null
jobs="${KELP_FUZZ_JOBS:-$(nproc)}"
if (($#)); then
  cmake --build "$dir" -j "$jobs" --target "$@"
else
  cmake --build "$dir" -j "$jobs"
fi
