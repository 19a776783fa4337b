#!/usr/bin/env bash
# Sets up the machine, builds, and runs every test. A short fuzzing run of each
# file reader follows when clang is available.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen

scripts/build.sh
ctest --test-dir build --output-on-failure -j "$(nproc)"

if command -v clang++-14 >/dev/null 2>&1; then
  scripts/fuzz.sh "${CORVANE_FUZZ_SECONDS:-20}"
fi
