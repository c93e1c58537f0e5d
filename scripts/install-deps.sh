#!/usr/bin/env bash
# Installs the Debian 12 packages Vorn needs to build, run and test.
# As root it installs what is missing; otherwise it prints the apt-get line
# to run and stops.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libwxgtk3.2-dev libsdl2-dev libpng-dev zlib1g-dev libcairo2-dev libx11-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xa65 xvfb xauth xdotool x11-apps openbox
  clang-14 libclang-rt-14-dev
  desktop-file-utils appstream shared-mime-info libglib2.0-bin dpkg-dev man-db groff-base
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Vorn needs these Debian packages. Install them with:"
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}"
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${missing[@]}"
