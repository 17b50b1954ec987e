#!/usr/bin/env bash
# The program started, and an MP4 video made to its end, ROUNDS times each (20 unless given) under
# sway nested on Xvfb: sway must be alive after every one. sway 1.7 crashed, ending the user's
# session, on activations that came back for windows hidden meanwhile; the suite runs two rounds.
# Usage: scripts/sway-rounds.sh [ROUNDS]   (the build in PICTAVO_BUILD_DIR, else build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PICTAVO_BUILD_DIR:-$root/build}
rounds=${1:-20}
start=$(date +%s)
PICTAVO_SWAY_ROUNDS=$rounds ctest --test-dir "$build" --output-on-failure --timeout $((rounds * 600)) \
  -R '^CompositorsEndToEndTest\.StartsAndVideoEndsLeaveSwayRunning$'
echo "$rounds starts and $rounds video ends under sway in $(($(date +%s) - start)) s, sway alive after each"
