#!/usr/bin/env bash
# Installs the dependencies, builds the release preset and starts the game.
# Extra arguments go to the game. With none, it opens a window when a display exists and
# otherwise lets the game play itself headless for 120 seconds, printing what it does.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build-release.sh
args=("$@")
if [ ${#args[@]} -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  args=(--headless --autoplay --seconds 120)
  echo "play: no display found; the game plays itself: fivefold ${args[*]}" >&2
fi
exec ./build/release/fivefold "${args[@]}"
