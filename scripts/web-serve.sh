#!/usr/bin/env bash
# Serves the web build (scripts/web-build.sh) on 127.0.0.1 and prints the
# address. usage: scripts/web-serve.sh [PORT]   (default 8640)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=${1:-8640}
site=$root/build/web/site
[ -f "$site/tarvex.wasm" ] || { echo "no web build: run scripts/web-build.sh" >&2; exit 1; }
echo "Tarvex in the browser: http://127.0.0.1:$port/ (Ctrl-C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
