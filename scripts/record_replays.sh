#!/bin/sh
# Records the reference campaigns of tests/data/replays afresh, for a change
# to the rules that is meant to alter how campaigns go: builds build/test and
# has the reference test play and write each campaign instead of replaying it.
set -eu
cd "$(dirname "$0")/.."
cmake --preset test
cmake --build --preset test -j "$(nproc)" --target kv_tests
mkdir -p tests/data/replays
KV_RECORD_REPLAYS="$PWD/tests/data/replays" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  build/test/kv_tests --gtest_filter='OrderLog.ReferenceCampaignsReplayToTheirRecordedMonthEnds'
