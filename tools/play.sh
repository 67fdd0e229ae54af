#!/usr/bin/env bash
# Installs the dependencies, builds the release preset and starts the game.
# Extra arguments go to the game; with no display it runs the headless demo.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release -DFIVEFOLD_BUILD_TESTS=OFF -DFIVEFOLD_BUILD_BENCH=OFF >/dev/null
cmake --build --preset release -j "$jobs" --target fivefold
args=("$@")
if [ ${#args[@]} -eq 0 ]; then
  args=(--headless --seconds 10)
fi
exec ./build/release/fivefold "${args[@]}"
