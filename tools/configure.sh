#!/usr/bin/env bash
# Configures a CMake preset (extra arguments go to CMake). A build folder that an older checkout
# made with another generator cannot be configured again, so it is made anew.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=$1
shift
cache="build/$preset/CMakeCache.txt"
if [ -f "$cache" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$cache"; then
  echo "configure: build/$preset was made with another generator; building it anew" >&2
  rm -rf "build/$preset"
fi
cmake --preset "$preset" "$@" >/dev/null
