#!/usr/bin/env bash
# Installs the dependencies, builds the debug preset (with sanitizers) and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
bash tools/configure.sh debug
cmake --build --preset debug -j "$jobs"
ctest --preset debug -j "$jobs"
