#!/bin/sh
# Builds the libFuzzer targets of fuzz/ with clang in build/fuzz and runs each
# in turn for SECONDS (default 30), starting from its seeds in fuzz/seeds. The
# inputs it finds are kept in build/fuzz/corpus for the next run. A crash, a
# leak, a sanitizer report or a slow input fails the run; the input that did it
# is left in build/fuzz/findings.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-30}
sh scripts/deps.sh clang libclang-rt-14-dev cmake make nlohmann-json3-dev libsdl2-dev libpng-dev
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_FUZZ=ON
targets="json save campaign settings png wav"
# shellcheck disable=SC2046
cmake --build build/fuzz -j "$(nproc)" --target $(for t in $targets; do printf 'fuzz_%s ' "$t"; done)
mkdir -p build/fuzz/findings
failed=""
for t in $targets; do
  seeds=fuzz/seeds/$t
  [ "$t" = campaign ] && seeds=fuzz/seeds/save  # saves to play on
  mkdir -p "build/fuzz/corpus/$t"
  echo "== fuzz_$t for ${seconds} s"
  if ! "build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="build/fuzz/findings/$t-" "build/fuzz/corpus/$t" "$seeds"; then
    failed="$failed $t"
  fi
done
rm -rf "${TMPDIR:-/tmp}"/kestmarch-fuzz-*
if [ -n "$failed" ]; then
  echo "fuzzing found problems in:$failed (inputs in build/fuzz/findings)" >&2
  exit 1
fi
echo "fuzzing: no problems found"
