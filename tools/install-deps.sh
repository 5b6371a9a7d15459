#!/usr/bin/env bash
# Installs the Debian packages the program and its tests need.  Packages that
# are already present are not fetched again.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config clang-format lld
  clang libclang-rt-dev
  qt6-base-dev libgl-dev qt6-translations-l10n
  libfreetype-dev libfontconfig-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2 fonts-arphic-uming fonts-wqy-microhei hershey-fonts-data
  xvfb xauth
  python3-ezdxf
  poppler-utils
  # /usr/bin/time: the benchmarks take whole processes' time and peak memory
  time
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
