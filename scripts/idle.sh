#!/bin/sh
# What a still screen costs: the game under a virtual X display with the
# software renderer, left alone for 10 seconds on the title screen and then on
# the campaign screen of a person's turn. Prints the share of one core the
# kernel counted for the game's process over each 10 seconds.
set -eu
cd "$(dirname "$0")/.."
sh scripts/deps.sh g++ cmake make nlohmann-json3-dev libsdl2-dev libpng-dev libzstd-dev pkg-config libcpp-httplib-dev libssl-dev xvfb
cmake --preset release > /dev/null
cmake --build --preset release -j "$(nproc)" --target kestmarch kestmarch-cli > /dev/null
work=$(mktemp -d)
display=:$((70 + $$ % 20))
Xvfb "$display" -screen 0 1280x800x24 > /dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
sleep 1

# A person's turn: the computer plays the turns before it in the save.
build/release/kestmarch-cli new -o "$work/turn.json" --scenario 2 --leaders 1 > /dev/null
build/release/kestmarch-cli call "$work/turn.json" -o "$work/turn.json" "advance-ai 100" > /dev/null

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
share() {
  name=$1
  shift
  HOME="$work" DISPLAY="$display" SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
    build/release/kestmarch "$@" > /dev/null 2>&1 &
  game=$!
  sleep 3  # started, and the first frames drawn
  before=$(ticks "$game")
  sleep 10
  after=$(ticks "$game")
  kill "$game"
  wait "$game" 2> /dev/null || true
  awk -v n="$name" -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" \
    'BEGIN { printf "%s: %.1f%% of one core over 10 s\n", n, 100 * t / hz / 10 }'
}
share "title screen"
share "campaign screen, a person's turn" --load "$work/turn.json"
