#!/usr/bin/env bash
# Installs what is needed, builds the `kelp` program, encodes the example
# site into a KLB file and shows that file decoded.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/example -DKELP_BUILD_TESTS=OFF >/dev/null
cmake --build build/example -j "$(nproc)" --target kelp
build/example/src/kelp build examples/site/index.html -o build/example/site.klb
build/example/src/kelp dump build/example/site.klb
