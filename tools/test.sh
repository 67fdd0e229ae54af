#!/usr/bin/env bash
# Installs the dependencies, builds the debug preset (with sanitizers) and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/steps.sh
bash tools/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
# The CI's build keeps no line tables, which saves a seventh of its time: a sanitizer's report
# there names functions (and a test's failure its file and line all the same); a build of your
# own names the lines.
debug_info=()
if [ "${CI:-}" = true ]; then debug_info=(-DCMAKE_CXX_FLAGS_DEBUG=-O0 -DCMAKE_C_FLAGS_DEBUG=-O0); fi
step "setup: configuring the debug build" build/logs/configure-debug.log \
  bash tools/configure.sh debug "${debug_info[@]}"
step "setup: building the game and its tests (with sanitizers)" build/logs/build-debug.log \
  cmake --build --preset debug -j "$jobs"
echo "test: running the tests" >&2
# The tests decide for themselves whether the ad network has a key: none comes from the
# developer's environment or settings file.
mkdir -p build/test-config
env -u FIVEFOLD_AD_SDK_KEY XDG_CONFIG_HOME="$PWD/build/test-config" ctest --preset debug -j "$jobs"
