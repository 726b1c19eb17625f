#!/usr/bin/env bash
# Measures the most that `kelp dump` and `kelp render` spend on KLB files of
# at most 1 MB: writes the costliest files tests/klb/make_hostile_klb.cc
# knows (into build/hostile-klb) and runs each command on each file,
# printing CPU and wall seconds, peak memory and bytes written. Usage: scripts/hostile-klb.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" -j2 --target kelp make_hostile_klb >/dev/null
out="$build/hostile-klb"
rm -rf "$out"
"$build/tests/make_hostile_klb" "$out" >/dev/null
kelp="$build/src/kelp"
printf '| File | Size | Command | Status | CPU seconds | Wall seconds | Peak memory | Output |\n'
printf '|---|---|---|---|---|---|---|---|\n'
for f in "$out"/*.klb; do
  size=$(stat -c %s "$f")
  for cmd in "dump" "render -o p.png" "render --all all"; do
    rm -rf "$out/all" "$out/p.png"
    read -r -a words <<<"$cmd"
    set +e
    (cd "$out" && /usr/bin/time -f '%e %U %S %M' -o time "$kelp" "${words[0]}" "$f" \
      "${words[@]:1}" >stdout 2>stderr)
    status=$?
    set -e
    read -r secs user sys kb < <(tail -n 1 "$out/time") || true
    cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN {printf "%.2f", u + s}')
    bytes=$(du -sbc "$out/stdout" "$out/all" "$out/p.png" 2>/dev/null | tail -1 | cut -f1 || true)
    printf '| %s | %s | %s | %s | %s | %s | %s MB | %s MB |\n' "$(basename "$f")" \
      "$size" "$cmd" "$status" "$cpu" "$secs" "$((kb / 1024))" "$((bytes / 1048576))"
  done
done
