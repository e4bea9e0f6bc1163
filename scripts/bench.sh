#!/bin/sh
# Builds the benchmarks in the optimised build (build/release) and runs them, then
# times whole observed campaigns of the Exiles (scenario 1) with
# "kestmarch-cli observe --quiet", three runs, from the first month to the end,
# and puts one referee under the load of 200 campaigns and 1,000 clients.
# Arguments go to the benchmark program (--benchmark_filter=... and so on).
set -eu
cd "$(dirname "$0")/.."
sh scripts/deps.sh g++ cmake make nlohmann-json3-dev libsdl2-dev libpng-dev libzstd-dev pkg-config libcpp-httplib-dev libssl-dev libbenchmark-dev
cmake --preset bench
cmake --build --preset bench -j "$(nproc)"
build/release/kv_bench "$@"
for run in 1 2 3; do
  start=$(date +%s%N)
  summary=$(build/release/kestmarch-cli observe --new --world assets/data/world.json --scenario 1 \
              --months 100000 --quiet)
  end=$(date +%s%N)
  echo "observed campaign, The Exiles, run $run: $(( (end - start) / 1000000 )) ms; $summary"
done
# The order log of a whole observed campaign: its size as saved and as
# exported, and the CPU of replaying and verifying it against that of playing it.
log=$(mktemp -d)
/usr/bin/time -f "playing The Exiles: %U s user" build/release/kestmarch-cli observe --new \
  --world assets/data/world.json --scenario 1 --months 100000 --quiet -o "$log/end.json" > /dev/null
build/release/kestmarch-cli call "$log/end.json" "export $log/shared.replay" > /dev/null
/usr/bin/time -f "replaying and verifying it: %U s user" build/release/kestmarch-cli replay "$log/end.replay" --verify \
  --world assets/data/world.json
echo "order log: $(stat -c %s "$log/end.replay") bytes as saved, $(stat -c %s "$log/shared.replay") bytes exported"
rm -rf "$log"
# One referee with 200 campaigns of five persons each, a client for every
# seat: decisions accepted a second, their latency and memory per campaign.
data=$(mktemp -d)
build/release/kv_referee_load build/release/kestmarch-server "$data" --campaigns 200 --seats 5 --seconds 60
rm -rf "$data"
