#!/usr/bin/env bash
# Builds into build/ (or $CORVANE_BUILD_DIR) and makes the Debian package
# build/package/corvane-editor_VERSION_ARCH.deb; lintian checks it when it is
# installed. Install it with: sudo apt-get install ./build/package/corvane-editor_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build=${CORVANE_BUILD_DIR:-build}
scripts/build.sh
cmake --build "$build" --target package
deb=$(ls -t "$build"/package/corvane-editor_*.deb | head -n1)
if command -v lintian >/dev/null; then lintian "$deb" || true; fi
echo "$deb"
