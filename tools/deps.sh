#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (or those named as arguments), when any is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-qpa-plugins libgl-dev fonts-dejavu-core
  libcurl4
  libboost-dev libsqlite3-dev libpqxx-dev postgresql nginx systemd
  fonts-ipafont-gothic qt6-translations-l10n
  libcanberra-dev libcanberra-pulse libpulse-dev sound-theme-freedesktop pulseaudio pulseaudio-utils
  desktop-file-utils appstream man-db
  dpkg-dev file xvfb xauth python3
)
# Other scripts pass their own list instead (tools/deps-sanitize.sh).
if (($# > 0)); then packages=("$@"); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
