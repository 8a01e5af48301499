#!/usr/bin/env bash
# Installs what the ARM64 cross build and its tests under emulation need: the
# aarch64 cross compiler, qemu's user-mode emulator with binfmt registration,
# and the arm64 builds of the libraries the game, the desktop player and the
# tests link (only the missing ones). Then makes sure the kernel runs aarch64
# programs through qemu, so that tests which start a child program work.
# The host tools (asset generators, rsvg-convert, sox, the font) come from
# scripts/setup.sh: assets are built once, by the host build.
set -euo pipefail

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

host=(g++-aarch64-linux-gnu qemu-user qemu-user-static binfmt-support)
arm64=(
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libpng-dev libfreetype-dev libpugixml-dev
  libsdl2-dev libsdl2-mixer-dev libjack-dev
  libvorbis-dev
  libegl-dev libgles-dev libegl-mesa0
  openjdk-17-jre-headless
)

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  "${sudo_cmd[@]}" dpkg --add-architecture arm64
fi

missing=()
for p in "${host[@]}"; do installed "$p" || missing+=("$p"); done
for p in "${arm64[@]}"; do installed "$p:arm64" || missing+=("$p:arm64"); done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  # One command: libsdl2-mixer-dev:arm64 only resolves with libjack-dev:arm64
  # beside it. The amd64 twins of some libraries move to the same version.
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
fi

# Programs a test starts as children are aarch64 binaries: the kernel hands
# them to qemu through binfmt_misc. A container may not have it mounted.
binfmt=/proc/sys/fs/binfmt_misc
if [ ! -e "$binfmt/status" ]; then
  "${sudo_cmd[@]}" mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null || true
fi
if [ -e "$binfmt/status" ] && ! grep -qx enabled "$binfmt/qemu-aarch64" 2>/dev/null; then
  "${sudo_cmd[@]}" update-binfmts --enable qemu-aarch64 2>/dev/null ||
    "${sudo_cmd[@]}" update-binfmts --import qemu-aarch64 2>/dev/null || true
fi
if grep -qx enabled "$binfmt/qemu-aarch64" 2>/dev/null; then
  echo "binfmt: aarch64 programs run through qemu"
else
  echo "binfmt: not available; aarch64 programs run only through qemu-aarch64 itself" >&2
fi
