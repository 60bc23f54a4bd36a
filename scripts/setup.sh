#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Linkdesk
# and Updater need. Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev lld
  # desktop and libraries
  qt6-base-dev qt6-5compat-dev libquazip1-qt6-dev
  libgiac-dev libgmp-dev zlib1g-dev liblodepng-dev libfreetype-dev
  libhidapi-dev libcurl4-openssl-dev libudev-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libpng-dev libxcb1-dev
  libgsl-dev libboost-dev python3 python3-mpmath python3-scipy python3-numpy
  # running headless, fonts
  xvfb xauth xdotool imagemagick fonts-droid-fallback fonts-dejavu-core xfonts-base fonts-wqy-microhei
  # character data (the pinyin reading table's source)
  unicode-data
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -q
  $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
