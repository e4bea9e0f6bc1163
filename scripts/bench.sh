#!/bin/sh
# Builds the benchmarks in an optimised build (build/bench) and runs them, then
# times whole observed campaigns of the Exiles (scenario 1) with
# "kestmarch-cli observe --quiet", three runs, from the first month to the end.
# Arguments go to the benchmark program (--benchmark_filter=... and so on).
set -eu
cd "$(dirname "$0")/.."
sh scripts/deps.sh g++ cmake make nlohmann-json3-dev libsdl2-dev libpng-dev libbenchmark-dev
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DKV_BENCHMARKS=ON
cmake --build build/bench -j "$(nproc)" --target kv_bench kestmarch-cli
build/bench/kv_bench "$@"
for run in 1 2 3; do
  start=$(date +%s%N)
  summary=$(build/bench/kestmarch-cli observe --new --world assets/data/world.json --scenario 1 \
              --months 100000 --quiet)
  end=$(date +%s%N)
  echo "observed campaign, The Exiles, run $run: $(( (end - start) / 1000000 )) ms; $summary"
done
