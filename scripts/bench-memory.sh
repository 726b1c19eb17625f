#!/usr/bin/env bash
# Peak memory (maximum resident set size) and time of `kelp build` on the
# example site and on a generated site of 10,000 pages (about 60 MB of HTML),
# with and without bit-packing.
#
# usage: scripts/bench-memory.sh [BUILD_DIR] [PAGES]
#   BUILD_DIR  a build configured with -DKELP_BUILD_BENCH=ON (default
#              build/bench); kelp and kelp_bench are built there if missing.
#   PAGES      pages of the generated site (default 10000).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/bench}
pages=${2:-10000}

if [[ ! -x $build/src/kelp || ! -x $build/bench/kelp_bench ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELP_BUILD_BENCH=ON >/dev/null
  cmake --build "$build" -j2 --target kelp kelp_bench >/dev/null
fi
kelp=$build/src/kelp

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/kelp_bench" --kelp_write_site="$work/site,$pages" >/dev/null

# Prints one table row: label, peak RSS in MB, user+system seconds, and the
# size of the KLB written.
measure() {
  local label=$1
  shift
  local out=$work/out.klb
  rm -f "$out"
  /usr/bin/time -f '%M %U %S' -o "$work/time" "$kelp" build "$@" -o "$out" >/dev/null 2>"$work/err" || {
    echo "kelp build failed for $label:" >&2
    cat "$work/err" >&2
    exit 1
  }
  read -r kb user sys <"$work/time"
  awk -v l="$label" -v kb="$kb" -v u="$user" -v s="$sys" -v n="$(stat -c %s "$out")" \
    'BEGIN { printf "%-32s %10.1f %10.2f %12d\n", l, kb / 1024, u + s, n }'
}

printf '%-32s %10s %10s %12s\n' "kelp build" "peak MB" "cpu s" "KLB bytes"
measure "example site" "$root/examples/site/index.html"
measure "example site, --no-compress" --no-compress "$root/examples/site/index.html"
measure "$pages pages" "$work/site/page00000.html"
measure "$pages pages, --no-compress" --no-compress "$work/site/page00000.html"
