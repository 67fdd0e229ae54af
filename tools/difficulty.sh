#!/usr/bin/env bash
# Measures how hard each round of each mini-game is: plays every game of every round over a set
# of seeds with the perfect autoplay agent and the human-like player at 200, 250 and 350 ms,
# each trial a whole headless run from a save standing at that game and round, and prints a
# table (win rate, median time used against the countdown, the commonest cause of defeat). The
# same goes to build/difficulty/difficulty.txt, with a chart beside it (difficulty.png) and each
# trial's outcome as JSON lines under build/difficulty/outcomes/.
#
#   bash tools/difficulty.sh [--seeds N] [--games A,B] [--rounds 1,2] [--players perfect,human:250]
#                            [--out DIR] [--exe PATH] [--jobs J]
#
# Without --exe it installs the dependencies and builds the release executable first.
set -euo pipefail
cd "$(dirname "$0")/.."

seeds=20
games=WoodenMan,BuckleSugar,TugOfWar,GlassBridge,SmashFangBao
rounds=1,2,3
players=perfect,human:200,human:250,human:350
out=build/difficulty
exe=
jobs=$(nproc 2>/dev/null || echo 2)
while [ $# -gt 0 ]; do
  case "$1" in
    --seeds|--games|--rounds|--players|--out|--exe|--jobs)
      [ $# -ge 2 ] || { echo "difficulty: $1 needs a value" >&2; exit 2; }
      declare "${1#--}=$2"
      shift 2 ;;
    -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "difficulty: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
done

if [ -z "$exe" ]; then
  bash tools/build-release.sh
  exe=build/release/fivefold
fi
rm -rf "$out/outcomes" "$out/scratch"
mkdir -p "$out/outcomes"

# One process per game and round, side by side.
failed=0
running=0
for game in ${games//,/ }; do
  for round in ${rounds//,/ }; do
    "$exe" difficulty --data data --games "$game" --rounds "$round" --players "$players" \
      --seeds "$seeds" --out "$out/outcomes/$game-$round.jsonl" --scratch "$out/scratch/$game-$round" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
      wait -n || failed=1
      running=$((running - 1))
    fi
  done
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
rm -rf "$out/scratch"
[ "$failed" -eq 0 ] || { echo "difficulty: some trials could not be played (see above)" >&2; exit 1; }

"$exe" difficulty --report "$out"/outcomes/*.jsonl --chart "$out/difficulty.png" | tee "$out/difficulty.txt"
