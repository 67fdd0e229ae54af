#!/usr/bin/env bash
# Builds the release benchmarks when needed, installs the peer (Debian's godot3-server running the
# same red-light crowd headless) when missing, runs both, each pinned to one core of its own, and
# prints one table side by side with the ratio against the peer (markdown, for the README).
#
#   bash tools/bench.sh            the whole table
#   bash tools/bench.sh --quick    only the crowd and the five games, once each, the peer's runs shorter
#
# Each side's rates are the best of BENCH_REPEATS runs (default 5), so a burst of other work on a
# shared machine moves the ratio less. Environment: BENCH_CORES="OURS PEER" (the cores to pin to;
# default the first two this shell may use), BENCH_REPEATS, PEER_DIR (the peer's project, default
# ../shared/peers/godot-crowd beside the project), BENCH_OUT (where the raw results go, default build/bench).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/steps.sh

quick=0
for arg in "$@"; do
  case $arg in
    --quick) quick=1 ;;
    *) echo "bench: unknown argument '$arg' (expected --quick)" >&2; exit 2 ;;
  esac
done

# The first two cores of this shell's affinity, e.g. "0-3,8" gives 0 and 1.
allowed_cores() {
  local list
  list=$(awk '/^Cpus_allowed_list/ {print $2}' /proc/self/status)
  local cores=() part
  IFS=, read -ra parts <<<"$list"
  for part in "${parts[@]}"; do
    if [[ $part == *-* ]]; then
      for ((c = ${part%-*}; c <= ${part#*-}; c++)); do cores+=("$c"); done
    else
      cores+=("$part")
    fi
  done
  echo "${cores[0]} ${cores[1]:-${cores[0]}}"
}
read -r core_ours core_peer <<<"${BENCH_CORES:-$(allowed_cores)}"
# The peer sits beside the project: ../shared/peers/ from its root.
peer_dir=${PEER_DIR:-$(cd .. && pwd)/shared/peers/godot-crowd}
out=${BENCH_OUT:-build/bench}
mkdir -p "$out"

bench_exe=build/release/bench/fivefold_bench
bash tools/install-deps.sh
step "bench: configuring the release build with the benchmarks" build/logs/configure-bench.log \
  bash tools/configure.sh release -DFIVEFOLD_BUILD_BENCH=ON
step "bench: building the benchmarks" build/logs/build-bench.log \
  taskset -c "$core_ours,$core_peer" cmake --build --preset release -j 2 --target fivefold_bench

# The peer: installed from Debian when missing; its figures are left out when it cannot be had.
peer_ok=1
if ! command -v godot3-server >/dev/null 2>&1; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  install_peer() {
    "${as_root[@]}" apt-get update -qq &&
      DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends godot3-server
  }
  step "bench: installing the peer (godot3-server)" build/logs/install-peer.log install_peer || peer_ok=0
fi
if [ ! -f "$peer_dir/bench.gd" ]; then
  echo "bench: no peer project at $peer_dir (set PEER_DIR); the peer's column stays empty" >&2
  peer_ok=0
fi

peer_frames=60000
repeats=${BENCH_REPEATS:-5}
[ $quick -eq 1 ] && peer_frames=20000 && repeats=1
# peer_run RUNNERS: the peer's frames per wall second, or nothing when it failed.
peer_run() {
  taskset -c "$core_peer" godot3-server --path "$peer_dir" --fixed-fps 60 -s bench.gd \
    --runners="$1" --frames=$peer_frames 2>>"$out/peer.log" |
    tee -a "$out/peer.log" | sed -n 's/.*frames_per_s=\([0-9.]*\).*/\1/p'
}

filter='BM_RedLightCrowd|Headless'
[ $quick -eq 0 ] && filter="$filter|BM_RenderFrame|BM_ClearAndSwap|BM_SaveWriteNormal|BM_FrameStepPerComponent"
echo "bench: running ours on core $core_ours and the peer on core $core_peer, side by side" >&2
: >"$out/peer.log"
peer_pid=
if [ $peer_ok -eq 1 ]; then
  (for n in 20 200; do
    for ((r = 0; r < repeats; r++)); do echo "$n $(peer_run "$n")"; done
  done >"$out/peer.txt") &
  peer_pid=$!
fi
env -u FIVEFOLD_AD_SDK_KEY taskset -c "$core_ours" "$bench_exe" --benchmark_filter="$filter" \
  --benchmark_repetitions="$repeats" \
  --benchmark_out="$out/ours.json" --benchmark_out_format=json >"$out/ours.txt" 2>&1 || {
  echo "bench: the benchmarks failed; the end of $out/ours.txt:" >&2
  tail -n 40 "$out/ours.txt" >&2
  exit 1
}
[ -n "$peer_pid" ] && wait "$peer_pid"

# ours PREFIX FIELD [min]: the highest (or lowest) value of a field over the runs whose name
# starts with PREFIX, or nothing.
ours() {
  jq -r --arg n "$1" --arg f "$2" --arg pick "${3:-max}" '[.benchmarks[] | select((.name | startswith($n)) and
    .run_type == "iteration") | .[$f] | numbers] | (if $pick == "min" then min else max end) // empty' \
    "$out/ours.json"
}
# ours_time PREFIX UNIT: that result's wall time in UNIT (ms or us).
ours_time() {
  jq -r --arg n "$1" --arg u "$2" '{"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1} as $scale |
    [.benchmarks[] | select((.name | startswith($n)) and ((.aggregate_name // "median") == "median")) |
    .real_time * $scale[.time_unit] / $scale[$u]] | first // empty' "$out/ours.json"
}
# peer RUNNERS: the peer's best frames per second at that crowd size, or nothing.
peer() {
  [ -f "$out/peer.txt" ] && awk -v n="$1" '$1 == n && $2 != "" && (best == "" || $2 > best) {best = $2}
    END {if (best != "") print best}' "$out/peer.txt"
}
# fmt NUMBER DECIMALS: with thousands separated; "n/a" for nothing.
fmt() {
  [ -n "$1" ] || { echo "n/a"; return; }
  awk -v v="$1" -v d="$2" 'BEGIN {
    s = sprintf("%." d "f", v); i = index(s, "."); whole = i ? substr(s, 1, i - 1) : s
    rest = i ? substr(s, i) : ""
    n = length(whole); grouped = ""
    for (k = 1; k <= n; k++) grouped = grouped substr(whole, k, 1) ((n - k) % 3 == 0 && k < n ? "," : "")
    print grouped rest }'
}
ratio() { [ -n "$1" ] && [ -n "$2" ] && awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2fx", a / b}' || echo "n/a"; }
# meets VALUE TARGET: "yes" when VALUE is at least TARGET.
meets() { [ -n "$1" ] && [ -n "$2" ] && awk -v a="$1" -v b="$2" 'BEGIN {print (a >= b ? "yes" : "NO")}' || echo "n/a"; }
row() { printf '| %s | %s | %s | %s | %s |\n' "$@"; }

peer20=$(peer 20)
peer200=$(peer 200)
echo
echo "Fivefold against the peer (Debian's godot3-server headless, the same red-light crowd);"
echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')" \
  "($(nproc --all) cores, load $(cut -d' ' -f1 /proc/loadavg)),"
echo "ours on core $core_ours, the peer on core $core_peer, peer runs of $peer_frames frames;"
if [ "$repeats" -eq 1 ]; then echo "rates from one run each, times the median."
else echo "rates are the best of $repeats runs each, times the median."; fi
echo
row "Measure" "Fivefold" "Peer" "Ratio" "Target met"
row "---" "---:" "---:" "---:" "---"
for n in 20 200; do
  fps=$(ours "BM_RedLightCrowd/$n/" frames_per_s)
  p=$(peer "$n")
  times=$([ -n "$fps" ] && [ -n "$p" ] && awk -v a="$fps" -v b="$p" 'BEGIN {print a / b}')
  row "Red-light crowd, $n runners (frames/s)" "$(fmt "$fps" 0)" "$(fmt "$p" 0)" "$(ratio "$fps" "$p")" \
    "$(meets "$times" 5) (5x)"
done
for game in WoodenMan BuckleSugar TugOfWar GlassBridge SmashFangBao; do
  fps=$(ours "BM_${game}Headless/" frames_per_s)
  row "$game headless round, autoplay (frames/s)" "$(fmt "$fps" 0)" "$(fmt "$peer20" 0) (bare crowd, 20)" \
    "$(ratio "$fps" "$peer20")" "$(meets "$fps" "$peer20") (1x)"
done
if [ $quick -eq 0 ]; then
  for aa in 1 0; do
    frame=$(ours_time "BM_RenderFrame/antiAliasing:$aa/" ms)
    floor=$(ours_time "BM_ClearAndSwap/" ms)
    row "Rendered race frame, software driver, anti-aliasing $([ $aa -eq 1 ] && echo on || echo off) (ms)" \
      "$(fmt "$frame" 2)" "clear and swap $(fmt "$floor" 2)" "$(ratio "$frame" "$floor") of the floor" "-"
  done
  boot=$(ours "BM_WoodenManHeadless/" boot_ms min)
  row "Boot to the start tap, beyond the loading delay (ms)" "$(fmt "$boot" 1)" "-" "-" "-"
  save=$(ours_time "BM_SaveWriteNormal/" us)
  row "Save write, one key (us, median)" "$(fmt "$save" 1)" "-" "-" "-"
  per_second=$(ours "BM_FrameStepPerComponent/10000" items_per_second)
  step_ns=$([ -n "$per_second" ] && awk -v r="$per_second" 'BEGIN {print 1e9 / r}')
  row "Frame step per component, 10,000 components (ns)" "$(fmt "$step_ns" 2)" "-" "-" "-"
fi
echo
echo "Raw results: $out/ours.json, $out/ours.txt, $out/peer.log"
