#!/bin/sh
# Builds the libFuzzer targets of fuzz/ with clang in build/fuzz and runs each
# in turn for SECONDS (default 30), starting from its seeds in fuzz/seeds. The
# inputs it finds are kept in build/fuzz/corpus for the next run. A crash, a
# leak, a sanitizer report or a slow input fails the run; the input that did it
# is left in build/fuzz/findings.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-30}
sh scripts/deps.sh cmake make nlohmann-json3-dev libsdl2-dev libpng-dev libzstd-dev pkg-config libcpp-httplib-dev libssl-dev

# Whether clang++ $1 links a libFuzzer target.
links_fuzzer() {
  probe=$(mktemp -d)
  printf '#include <cstddef>\n#include <cstdint>\n%s\n' \
    'extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }' > "$probe/probe.cpp"
  if "$1" -fsanitize=fuzzer,address "$probe/probe.cpp" -o "$probe/probe" > /dev/null 2>&1; then ok=0; else ok=1; fi
  rm -rf "$probe"
  return "$ok"
}
# The newest clang installed that links libFuzzer.
find_clang() {
  for candidate in $(ls /usr/bin/clang++ /usr/bin/clang++-[0-9]* 2> /dev/null | sort -t- -k2 -n -r); do
    if links_fuzzer "$candidate"; then echo "$candidate"; return 0; fi
  done
  return 1
}
# Failing that, the distribution's own clang with the libFuzzer runtime of
# its version (libclang-rt-N-dev).
if ! clang=$(find_clang); then
  sh scripts/deps.sh clang
  major=$(clang++ -dumpversion | cut -d. -f1)
  sh scripts/deps.sh "libclang-rt-$major-dev" || true
  if ! clang=$(find_clang); then
    echo "fuzz: no clang here links libFuzzer (-fsanitize=fuzzer). Install clang and its libFuzzer" \
         "runtime: on Debian, apt install clang libclang-rt-$major-dev (libfuzzer-$major-dev before Debian 12)." >&2
    exit 1
  fi
fi
echo "fuzz: building with $clang"
cmake --preset fuzz -DCMAKE_CXX_COMPILER="$clang"
cmake --build --preset fuzz -j "$(nproc)"
targets="json save campaign settings png wav replay"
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
