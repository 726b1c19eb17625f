#!/usr/bin/env bash
# Installs the Debian packages the project needs to build, test and run:
# the toolchain and test frameworks, the image and compression libraries
# (GIF, JPEG, PNG, SVG, WebP, zlib),
# clang's libFuzzer for the fuzz targets, and the peers the benchmarks
# compare against (libxml2, gumbo, LZ4), libcurl and OpenSSL for fetching
# sites over HTTP, cpp-httplib for the fetcher's test servers and the
# openssl program that makes their certificates.
# Packages named as arguments are installed too (scripts/real-sites.sh
# names the documentation sets it builds).
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libgif-dev libjpeg62-turbo-dev libpng-dev zlib1g-dev librsvg2-dev libwebp-dev
  clang libclang-rt-14-dev
  libxml2-dev libgumbo-dev liblz4-dev
  libcurl4-openssl-dev libssl-dev libcpp-httplib-dev openssl
  "$@"
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
