#!/usr/bin/env bash
# Set up, build and play. With a display the game opens in a window; without
# one it plays a headless demo session and prints where its screenshots are.
# Extra arguments go to the player (see desktop/README.md). With --web it
# builds the browser version and serves it on 127.0.0.1 instead.
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = "--web" ]; then
  scripts/web-build.sh
  exec scripts/web-serve.sh "${@:2}"
fi
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target tarvex
exec build/release/desktop/tarvex "$@"
