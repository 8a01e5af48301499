#!/usr/bin/env bash
# Installs the Debian packages the build and tests need (only the missing ones).
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libpng-dev libfreetype-dev libpugixml-dev nlohmann-json3-dev
  libsdl2-dev libsdl2-mixer-dev
  libegl-dev libgles-dev libegl-mesa0
  librsvg2-bin libvorbis-dev sox libsox-fmt-all fonts-ipafont-gothic
  webp dpkg-dev
  openjdk-17-jdk-headless python3
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
