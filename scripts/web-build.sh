#!/usr/bin/env bash
# Builds the game for the browser into build/web/site (one folder of static
# files). Needs the native release build's packaged files (the asset tools
# run natively), the web dependencies (scripts/web-deps.sh, built once) and
# Debian's emscripten.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${JOBS:-6}
scripts/setup.sh
JOBS=$jobs scripts/web-deps.sh
if [ ! -d build/release/assets/fonts ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$jobs" --target tarvex_assets
fi
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
echo "web build: $root/build/web/site"
