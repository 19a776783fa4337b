#!/usr/bin/env bash
# Sets up the machine, builds, and shows the summary of the example episode.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
build/src/corvane-ep info build/examples/example.ep
