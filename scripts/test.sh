#!/bin/sh
# Installs what is missing, builds with the sanitizers in build/test and runs
# every test but the long ones (scripts/soak.sh runs those), then makes the
# Debian package from the optimised build (build/release) and tests it. Any
# failure or sanitizer report fails the run.
set -eu
cd "$(dirname "$0")/.."
# Everything these steps run that a minimal Debian lacks: the compiler and the
# libraries; dpkg-dev and file for the package's dependency scan; the desktop
# entry and metainfo checkers for the package test.
sh scripts/deps.sh g++ cmake make nlohmann-json3-dev libsdl2-dev libpng-dev libzstd-dev pkg-config libcpp-httplib-dev libssl-dev libgtest-dev \
  dpkg-dev file desktop-file-utils appstream
cmake --preset test
cmake --build --preset test -j "$(nproc)"
ctest --preset test -j "$(nproc)"
cmake --preset release
cmake --build --preset release -j "$(nproc)"
rm -rf build/release/package
(cd build/release && cpack -B package)
sh tests/package_test.sh build/release/package/kestmarch_*_amd64.deb
