#!/usr/bin/env bash
# Builds the documentation sets of four Debian packages with `kelp build`
# as a new user would (the start page, -o, no options) and prints one table
# row each: pages, bitmaps, warnings, wall time and peak memory.
#
# usage: scripts/real-sites.sh [KELP]
#   KELP  the kelp program (default: build/src/kelp, built if missing)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
kelp=${1:-$root/build/src/kelp}

# The documentation sets, with what the project needs to build kelp.
"$root/scripts/install-deps.sh" python3.11-doc valgrind libxslt1-dev nodejs >/dev/null
if [[ ! -x $kelp ]]; then
  cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$root/build" -j2 --target kelp >/dev/null
  kelp=$root/build/src/kelp
fi

sites=(
  "python3.11-doc /usr/share/doc/python3.11/html/index.html"
  "valgrind /usr/share/doc/valgrind/html/index.html"
  "libxslt1-dev /usr/share/doc/libxslt1-dev/html/index.html"
  "nodejs /usr/share/doc/nodejs/api/index.html"
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' \
  site start pages bitmaps warnings KLB wall "CPU (user+sys)" "peak RSS" status
printf '|%s\n' "---|---|--:|--:|--:|--:|--:|--:|--:|---|"
for entry in "${sites[@]}"; do
  read -r name start <<<"$entry"
  status=0
  /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$kelp" build "$start" -o "$work/x.klb" \
    >"$work/out" 2>"$work/err" || status=$?
  read -r seconds user sys kb <"$work/time" || true
  summary=$(grep -E '^[0-9]+ resources' "$work/out" || true)
  pages=$(sed -nE 's/.*\(([0-9]+) pages.*/\1/p' <<<"$summary")
  bitmaps=$(sed -nE 's/.* ([0-9]+) bitmaps.*/\1/p' <<<"$summary")
  warnings=$(sed -nE 's/^([0-9]+) warnings.*/\1/p' "$work/out")
  size=$([[ -f $work/x.klb ]] && du -k "$work/x.klb" | cut -f1 || echo 0)
  cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')
  printf '| %s | %s | %s | %s | %s | %s KB | %s s | %s s | %s MB | %s |\n' \
    "$name" "${start#/usr/share/doc/}" "${pages:--}" "${bitmaps:--}" "${warnings:-0}" \
    "$size" "$seconds" "$cpu" "$((kb / 1024))" \
    "$([[ $status == 0 ]] && echo ok || head -c 120 "$work/err")"
  rm -f "$work/x.klb"
done
