#!/usr/bin/env bash
# Installs the dependencies, builds the release preset and starts the game.
# Extra arguments go to the game. With none, it opens a window when a display exists and
# otherwise lets the game play itself headless for 120 seconds from a fresh save of its own
# (build/demo/save.db), a whole cycle of the five games and the start of round 2, printing what
# it does, a line as each game ends and a summary at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build-release.sh
args=("$@")
if [ ${#args[@]} -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # The demo starts from the beginning every time, on a save of its own.
  rm -f build/demo/save.db build/demo/save.db-wal build/demo/save.db-shm
  mkdir -p build/demo
  args=(--headless --autoplay --seconds 120 --save build/demo/save.db)
  echo "play: no display found; the game plays itself from a fresh save: fivefold ${args[*]}" >&2
fi
exec ./build/release/fivefold "${args[@]}"
