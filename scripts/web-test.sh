#!/usr/bin/env bash
# The web build's tests in a real browser: Debian's chromium, headless,
# driven by puppeteer-core under node's test runner. Builds nothing: run
# scripts/web-build.sh first (the comparison also needs build/release's
# desktop player).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if ! dpkg-query -W -f='${Status}' chromium 2>/dev/null | grep -q "install ok installed"; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends chromium
fi
cd "$root/tests/web"
[ -d node_modules/puppeteer-core ] || npm ci --no-audit --no-fund
exec node --no-experimental-fetch --test --test-concurrency=1 "$@"
