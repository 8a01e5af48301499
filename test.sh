#!/usr/bin/env bash
# Set up, build and run every test (release build).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
ctest --preset release -j "$(nproc)"
