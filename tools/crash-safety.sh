#!/usr/bin/env bash
# Builds the release game and kills its autoplay agent at random moments over the whole cycle,
# 200 times on one save, checking the save after every kill (tools/crash_safety.py).
# Extra arguments go to the checker, e.g. --kills 50 or --seed 7.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build-release.sh
exec python3 tools/crash_safety.py --exe build/release/fivefold "$@"
