#!/usr/bin/env bash
# Set up, build and play. With a display the game opens in a window; without
# one it plays a headless demo session and prints where its screenshots are.
# Extra arguments go to the player (see desktop/README.md).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target tarvex
exec build/release/desktop/tarvex "$@"
