#!/usr/bin/env bash
# The soak: 20 whole cycles of the autoplay agent in one process under AddressSanitizer and
# UndefinedBehaviorSanitizer (the debug preset) with no report, then 20 in the release build
# with the resident memory after cycle 20 within 10 % of cycle 2 (tools/soak.py).
# CYCLES=n plays another number of cycles.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/steps.sh
cycles=${CYCLES:-20}
jobs=$(nproc 2>/dev/null || echo 2)
bash tools/build-release.sh
step "setup: configuring the debug build" build/logs/configure-debug.log bash tools/configure.sh debug
step "setup: building the game with sanitizers" build/logs/build-debug.log \
  cmake --build --preset debug -j "$jobs" --target fivefold
python3 tools/soak.py --exe build/debug/fivefold --cycles "$cycles"
python3 tools/soak.py --exe build/release/fivefold --cycles "$cycles" --max-growth 0.10
