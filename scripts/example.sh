#!/usr/bin/env bash
# Installs what is needed, builds the `kelp` program, encodes the example
# site into a KLB file, shows that file decoded and writes a preview image
# of every page as the device would show it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/example -DKELP_BUILD_TESTS=OFF >/dev/null
cmake --build build/example -j "$(nproc)" --target kelp
kelp=build/example/src/kelp
$kelp build examples/site/index.html -o build/example/site.klb
$kelp dump build/example/site.klb
$kelp render build/example/site.klb --all build/example/preview
echo "Previews: build/example/preview/*.png"
