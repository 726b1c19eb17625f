#!/usr/bin/env bash
# Differential check of the library against an earlier revision: encodes
# every fuzz seed and a set of generated and mutated pages (URL mode, local
# file mode, plain text, with and without packing; a generated site in
# local file mode) with both libraries and compares everything observable
# byte for byte. Outputs must not change in a refactoring.
#
# Usage: scripts/differential/run.sh [REV] [BUILD_DIR]
#   REV        the revision to compare with (default: main)
#   BUILD_DIR  a configured build of this tree (default: build); its
#              KelpEncoder target is built.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
rev=${1:-main}
build=$(cd "$root" && mkdir -p "${2:-build}" && cd "${2:-build}" && pwd)
work=$(mktemp -d /tmp/kelp-differential.XXXXXX)
trap 'rm -rf "$work"' EXIT
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

git -C "$root" archive "$rev" | (mkdir -p "$work/base" && tar -x -C "$work/base")
cmake -S "$work/base" -B "$work/base/build" -DKELP_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build "$work/base/build" -j2 --target KelpEncoder >/dev/null
[[ -f $build/CMakeCache.txt ]] || cmake -S "$root" -B "$build" "${launcher[@]}" >/dev/null
cmake --build "$build" -j2 --target KelpEncoder >/dev/null

# The driver and the page generator of this tree, linked with each library.
driver() {  # tree build output
  local libs=()
  for lib in KelpEncoder gifconv jpegconv kelp5bit kelpmem; do
    [[ -f $2/src/lib$lib.a ]] && libs+=("$2/src/lib$lib.a")
  done
  g++ -std=c++20 -O1 -I"$1/src/KelpEncoder" -I"$1/src/platform" -I"$root/tests/golden" \
    "$root/scripts/differential/encode_all.cc" "$root/tests/golden/corpus_helpers.cc" \
    -o "$3" "${libs[@]}" -lgif -ljpeg
}
driver "$work/base" "$work/base/build" "$work/old"
driver "$root" "$build" "$work/new"
seeds=("$root"/fuzz/corpus/*/*)
"$work/old" "$work/old.out" "${seeds[@]}" >/dev/null
"$work/new" "$work/new.out" "${seeds[@]}" >/dev/null
if cmp -s "$work/old.out" "$work/new.out"; then
  echo "same: $(stat -c %s "$work/new.out") bytes of results from ${#seeds[@]} seeds and the generated pages"
else
  echo "DIFFERENT: the libraries of $rev and of this tree encode differently" >&2
  cmp "$work/old.out" "$work/new.out" >&2 || true
  exit 1
fi
