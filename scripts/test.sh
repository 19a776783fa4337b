#!/usr/bin/env bash
# Sets up the machine, builds and runs every test.
#   scripts/test.sh              the normal build (build/, Release: what a packager builds
#                                and what the benchmarks measure): every test, then a short
#                                fuzzing run of each fuzz target when clang is available
#   scripts/test.sh --sanitize   the sanitizer build (build-asan/, RelWithDebInfo:
#                                AddressSanitizer with its leak checker, UBSan): every test,
#                                the soak included
#   scripts/test.sh --all        both, the normal build first (what CI runs)
# Every build treats warnings as errors (scripts/build.sh turns CORVANE_WERROR on).
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-normal}
case "$mode" in
  normal | --normal) mode=normal ;;
  --sanitize) mode=sanitize ;;
  --all) mode=all ;;
  *) echo "usage: scripts/test.sh [--sanitize | --all]" >&2; exit 2 ;;
esac

scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

run_normal() {
  scripts/build.sh -DCMAKE_BUILD_TYPE=Release
  ctest --test-dir build --output-on-failure -j "$jobs"
  if command -v clang++-14 >/dev/null 2>&1; then
    scripts/fuzz.sh "${CORVANE_FUZZ_SECONDS:-20}"
  elif [ -n "${CI:-}" ]; then
    echo "scripts/test.sh: clang++-14 is missing, so the fuzz targets cannot run (scripts/setup.sh installs it)" >&2
    exit 1
  else
    echo "scripts/test.sh: clang++-14 is missing: fuzzing skipped (scripts/setup.sh installs it)" >&2
  fi
}

run_sanitize() {
  CORVANE_BUILD_DIR=build-asan scripts/build.sh -DCORVANE_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
  (
    # shellcheck source=scripts/sanitizer-env.sh
    . scripts/sanitizer-env.sh
    ctest --test-dir build-asan --output-on-failure -j "$jobs"
  )
}

case "$mode" in
  normal) run_normal ;;
  sanitize) run_sanitize ;;
  all) run_normal; run_sanitize ;;
esac
