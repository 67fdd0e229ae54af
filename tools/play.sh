#!/usr/bin/env bash
# Installs the dependencies, builds the release preset and starts the game.
# Extra arguments go to the game. With none, it opens a window when a display exists and
# otherwise runs a headless demo that prints what it does.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release -DFIVEFOLD_BUILD_TESTS=OFF -DFIVEFOLD_BUILD_BENCH=OFF >/dev/null
cmake --build --preset release -j "$jobs" --target fivefold
args=("$@")
if [ ${#args[@]} -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play: no display found; running the headless demo" >&2
  args=(--headless --seconds 10)
fi
exec ./build/release/fivefold "${args[@]}"
