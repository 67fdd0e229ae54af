#!/usr/bin/env bash
# Installs the dependencies and builds the game's release executable, build/release/fivefold.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/steps.sh
bash tools/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
step "setup: configuring the release build" build/logs/configure-release.log \
  bash tools/configure.sh release -DFIVEFOLD_BUILD_TESTS=OFF -DFIVEFOLD_BUILD_BENCH=OFF
step "setup: building the game" build/logs/build-release.log \
  cmake --build --preset release -j "$jobs" --target fivefold
