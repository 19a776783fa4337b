#!/usr/bin/env bash
# Builds the fuzz targets with clang (build-fuzz/) and runs each for the given
# seconds (default 20), starting from the corpus in fuzz/corpus/<name> when present,
# with the libFuzzer options of fuzz/<name>.options (one a line) when present.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
CORVANE_BUILD_DIR=build-fuzz scripts/build.sh -DCORVANE_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Every fuzz/<name>.cpp is a target; each must have been built.
targets=()
for source in fuzz/*.cpp; do
  name=$(basename "$source" .cpp)
  target=build-fuzz/fuzz/fuzz_$name
  if [ ! -x "$target" ]; then
    echo "fuzz target $name was not built ($target is missing)" >&2
    exit 1
  fi
  targets+=("$name")
done
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in fuzz/" >&2; exit 1; }
for name in "${targets[@]}"; do
  target=build-fuzz/fuzz/fuzz_$name
  work=$(mktemp -d)
  corpus=()
  [ -d "fuzz/corpus/$name" ] && corpus=("fuzz/corpus/$name")
  options=()
  [ -f "fuzz/$name.options" ] && mapfile -t options < "fuzz/$name.options"
  echo "fuzzing $name for ${seconds}s"
  log="$work.log"
  status=0
  "$target" -max_total_time="$seconds" -print_final_stats=1 "${options[@]}" "$work" "${corpus[@]}" >"$log" 2>&1 || status=$?
  grep -E '^stat::number_of_executed_units' "$log" || true
  rm -rf "$work"
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log"
    echo "fuzz target $name found a fault (crash input saved in the current folder)"
    exit 1
  fi
  rm -f "$log"
done
