#!/usr/bin/env bash
# Configures and builds into build/ (or $CORVANE_BUILD_DIR). Extra arguments go to cmake.
# Warnings are errors here (CORVANE_WERROR): a plain cmake build leaves them warnings.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${CORVANE_BUILD_DIR:-build}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(cd .. && pwd)}
export CCACHE_NOHASHDIR=true
# The precompiled headers are cached too: their time stamps and the time macros
# do not decide a hit.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
cmake -S . -B "$build" -G Ninja -DCORVANE_WERROR=ON "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"
