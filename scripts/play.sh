#!/bin/sh
# Installs what is missing, builds the game in build/release and starts it.
set -eu
cd "$(dirname "$0")/.."
# Everything the build needs that a minimal Debian lacks.
sh scripts/deps.sh g++ cmake make nlohmann-json3-dev libsdl2-dev libpng-dev libzstd-dev pkg-config libcpp-httplib-dev libssl-dev
cmake --preset release
cmake --build --preset release -j "$(nproc)"
exec build/release/kestmarch "$@"
