#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and UndefinedBehaviorSanitizer; the
# `fuzz` preset) and runs each for SECONDS (default 60) from seeds collected from the shipped
# data, printing per target the inputs tried, the inputs that reached new code and the crashes.
# A crash's input is left in build/fuzz/crashes/<target>/ (each run of a target replaces its
# crash files); what the targets learnt stays in build/fuzz/corpus/<target>/ for the next run.
# FIVEFOLD_FUZZ_TARGETS="scene hats" runs only those. Exits 1 when a target crashed.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/steps.sh
seconds=${1:-60}
jobs=$(nproc 2>/dev/null || echo 2)
# Clang, with its sanitizer and fuzzer runtimes, beside what every build needs.
bash tools/install-deps.sh clang libclang-rt-14-dev
# The game's generated data (sounds, characters, candies) comes from the debug build, which the
# CI has built already.
step "fuzz: generating the game's data (debug build)" build/logs/generate-fuzz.log \
  bash -c "bash tools/configure.sh debug && cmake --build --preset debug -j $jobs --target \
    fivefold_sounds fivefold_character_templates fivefold_candy_templates"
# The CI's build keeps no line tables, which saves a seventh of its time: its crash reports name
# functions, and a run here names the lines.
debug_info=()
if [ "${CI:-}" = true ]; then debug_info=(-DCMAKE_CXX_FLAGS_DEBUG=-O0); fi
step "fuzz: configuring the fuzz build (clang)" build/logs/configure-fuzz.log \
  bash tools/configure.sh fuzz "${debug_info[@]}"
step "fuzz: building the fuzz targets" build/logs/build-fuzz.log \
  cmake --build --preset fuzz --target fivefold_fuzz -j "$jobs"

# The seeds of each target (fuzz/seeds.list: a target's name, then its globs).
declare -A seeds=()
listed=()
while read -r name globs; do
  if [ -n "$name" ] && [ "${name:0:1}" != "#" ]; then
    seeds[$name]=$globs
    listed+=("$name")
  fi
done <fuzz/seeds.list
targets=${FIVEFOLD_FUZZ_TARGETS:-${listed[*]}}

root=$PWD
out=build/fuzz
for target in $targets; do
  if [ -z "${seeds[$target]:-}" ]; then
    echo "fuzz: unknown target \"$target\" (known: ${!seeds[*]})" >&2
    exit 2
  fi
done

# fuzz TARGET: one target's run; its summary line goes to $out/work/TARGET.result.
fuzz() {
  local target=$1
  local seed_dir=$out/seeds/$target corpus=$out/corpus/$target crashes=$out/crashes/$target
  local work=$out/work/$target  # the run's working folder: whatever a command writes goes there
  local dict=$out/seeds/$target.dict log=build/logs/fuzz-$target.log status=0
  rm -rf "$seed_dir" "$crashes" "$work"
  mkdir -p "$seed_dir" "$corpus" "$crashes" "$work" build/logs
  # shellcheck disable=SC2086  # the globs expand here
  for file in ${seeds[$target]}; do cp "$file" "$seed_dir/${file//\//_}"; done
  # The dictionary: JSON's tokens and every key name the seeds use.
  { cat fuzz/json.dict
    grep -ohE '"[A-Za-z_][A-Za-z0-9_]*"[[:space:]]*:' "$seed_dir"/* | sed -E 's/[[:space:]]*:$//' |
      sort -u | sed -E 's/^"(.*)"$/"\\"\1\\""/'
  } >"$dict"
  (cd "$work" && "$root/$out/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=30 \
      -print_final_stats=1 -dict="$root/$dict" -artifact_prefix="$root/$crashes/" \
      "$root/$corpus" "$root/$seed_dir") >"$log" 2>&1 || status=$?
  local execs added found
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  added=$(sed -n 's/^stat::new_units_added: *//p' "$log" | tail -1)
  found=$(find "$crashes" -type f | wc -l)
  echo "$status $found fuzz: $target: ${execs:-?} inputs tried, ${added:-?} reached new code, $found crashes" \
    >"$out/work/$target.result"
}

# As many targets at once as there are cores (each is one process).
echo "fuzz: running ${targets// /, } for $seconds s each, $jobs at a time (logs: build/logs/fuzz-<target>.log)" >&2
mkdir -p "$out/work"
running=0
for target in $targets; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
  fuzz "$target" &
  running=$((running + 1))
done
wait

crashed=0
for target in $targets; do
  read -r status found summary <"$out/work/$target.result"
  echo "$summary" >&2
  if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
    crashed=1
    echo "fuzz: $target failed (status $status); the end of build/logs/fuzz-$target.log:" >&2
    tail -n 40 "build/logs/fuzz-$target.log" >&2
  fi
done
exit "$crashed"
