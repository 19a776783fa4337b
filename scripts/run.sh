#!/usr/bin/env bash
# Sets up the machine, builds, and starts the editor on the example episode.
# Without a display: xvfb-run -a scripts/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "scripts/run.sh: no display (DISPLAY is not set); the editor is a desktop program." >&2
  echo "Run it under a virtual X server instead (scripts/setup.sh installs xvfb):" >&2
  echo "  xvfb-run -a scripts/run.sh" >&2
  echo "or render the window to a picture: build/src/corvane-screenshot build/examples/example.ep window.png" >&2
  exit 1
fi
scripts/setup.sh
scripts/build.sh
exec build/src/corvane-editor build/examples/example.ep
