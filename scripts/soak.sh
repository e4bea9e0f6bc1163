#!/bin/sh
# The long tests the default run leaves out: first everything labelled soak in
# the sanitizer build (build/test, built by scripts/test.sh if missing): every
# recorded replay seed, the long model soaks and the companion's observed
# campaigns. Then every scenario observed to the end of the campaign with SEEDS
# seeds each (25 by default) in the optimised build, every month validated. Prints how each campaign
# ended and a tally: campaigns ended by the invasion and by the Chancellor's
# defeat, failed runs (exit 3 invalid, exit 4 stalled, anything else) and the
# average number of battles. Exits 1 when any run failed or did not finish.
# With --validate-steps the campaign is validated after every step instead,
# inside battles too.
# Usage: sh scripts/soak.sh [SEEDS] [--validate-steps]
set -eu
cd "$(dirname "$0")/.."
SEEDS=${1:-25}
VALIDATE=${2:---validate}
[ -f build/test/CTestTestfile.cmake ] || sh scripts/test.sh
ctest --preset soak -j "$(nproc)"
cmake --preset release > /dev/null
cmake --build --preset release -j "$(nproc)" --target kestmarch-cli > /dev/null
CLI=build/release/kestmarch-cli
runs=0; invasions=0; victories=0; invalid=0; stalled=0; crashed=0; unfinished=0; battles=0; months=0
for scenario in 1 2 3 4; do
  seed=1
  while [ "$seed" -le "$SEEDS" ]; do
    # The exit status is the CLI's own: no pipeline stands in between.
    if out=$("$CLI" observe --new --world assets/data/world.json --scenario "$scenario" --seed "$seed" \
               --months 100000 "$VALIDATE" --quiet 2>&1); then rc=0; else rc=$?; fi
    summary=$(printf '%s\n' "$out" | grep '^months [0-9]*, turns ' | tail -n 1 || true)
    runs=$((runs + 1))
    case "$rc:$summary" in
      0:*"ended true, result: The northern invasion"*) how="invasion"; invasions=$((invasions + 1)) ;;
      0:*"ended true, result: "*"defeated Morvane"*) how="Chancellor defeated"; victories=$((victories + 1)) ;;
      3:*) how="INVALID"; invalid=$((invalid + 1)) ;;
      4:*) how="STALLED"; stalled=$((stalled + 1)) ;;
      0:*) how="UNFINISHED"; unfinished=$((unfinished + 1)) ;;
      *) how="FAILED (exit $rc)"; crashed=$((crashed + 1)) ;;
    esac
    b=$(printf '%s\n' "$summary" | sed -n 's/.*battles \([0-9]*\),.*/\1/p')
    m=$(printf '%s\n' "$summary" | sed -n 's/^months \([0-9]*\),.*/\1/p')
    battles=$((battles + ${b:-0})); months=$((months + ${m:-0}))
    echo "scenario $scenario seed $seed: $how; $summary"
    # A failed run shows what stopped it: the line before the summary, or the error.
    if [ "$rc" -ne 0 ] || [ -z "$summary" ]; then
      printf '%s\n' "$out" | grep -v '^months [0-9]*, turns ' | tail -n 3 | sed 's/^/    /'
    fi
    seed=$((seed + 1))
  done
done
failures=$((invalid + stalled + crashed + unfinished))
echo "campaigns $runs: ended by the invasion $invasions, by the Chancellor's defeat $victories;" \
     "failed $failures (invalid $invalid, stalled $stalled, other errors $crashed, unfinished $unfinished);" \
     "battles $battles, $(awk "BEGIN { printf \"%.1f\", $battles / $runs }") a campaign;" \
     "months $(awk "BEGIN { printf \"%.1f\", $months / $runs }") a campaign"
[ "$failures" -eq 0 ]
