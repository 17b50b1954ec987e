#!/usr/bin/env bash
# Configures and builds Pictavo in build/ (Ninja, ccache when present). PICTAVO_WERROR=ON makes
# compiler warnings errors (CI sets it); a build folder keeps the value it was last given.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PICTAVO_BUILD_DIR:-$root/build}
if [ ! -f "$build/build.ninja" ] || [ -n "${PICTAVO_WERROR:-}" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${PICTAVO_WERROR:+-DPICTAVO_WERROR="$PICTAVO_WERROR"}
fi
cmake --build "$build" -j "$(nproc)"
