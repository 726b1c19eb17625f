#!/usr/bin/env bash
# Installs a built tree into a fresh prefix, checks that only the host's
# headers were installed, and builds examples/host against the prefix twice:
# with find_package and with pkg-config. Each build's KLB of examples/site
# must equal the installed `kelp build`'s byte for byte: the example builds
# the site with the same site encoder and its default options.
#
#   scripts/check-installed-host.sh BUILD_DIR WORK_DIR CXX [FLAGS]
#
# FLAGS are added when compiling and linking the example (the sanitizer
# flags of a sanitized build, whose libraries need them).
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$1 work=$2 cxx=$3 flags=${4:-}
rm -rf "$work"
mkdir -p "$work"/{kelp,cmake,pc}
prefix=$work/prefix
site=$src/examples/site/index.html

cmake --install "$build" --prefix "$prefix" >/dev/null
headers=$(cd "$prefix/include" && find . -type f | sort | tr '\n' ' ')
expected="./KelpEncoder/Encoder.h ./KelpEncoder/Site.h ./KelpEncoder/frame/KelpTypes.h ./klb/KlbFile.h "
if [[ $headers != "$expected" ]]; then
  echo "installed headers: $headers(expected: $expected)" >&2
  exit 1
fi
"$prefix/bin/kelp" build "$site" -o "$work/kelp/site.klb" >/dev/null

cmake -S "$src/examples/host" -B "$work/cmake-build" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror $flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$work/cmake-build" >/dev/null
"$work/cmake-build/site_to_klb" "$site" "$work/cmake/site.klb" >/dev/null

pc_dir=$(dirname "$(find "$prefix" -name kelpencoder.pc)")
# shellcheck disable=SC2046,SC2086
"$cxx" -std=c++20 -Wall -Wextra -Werror $flags "$src/examples/host/site_to_klb.cc" \
  $(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags --libs kelpencoder) -o "$work/pc/site_to_klb"
"$work/pc/site_to_klb" "$site" "$work/pc/site.klb" >/dev/null

cmp "$work/kelp/site.klb" "$work/cmake/site.klb"
cmp "$work/kelp/site.klb" "$work/pc/site.klb"
echo "find_package and pkg-config builds write kelp build's KLB"
