#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config lld
  qt6-base-dev qt6-qpa-plugins qt6-image-formats-plugins qt6-svg-dev qt6-charts-dev libqt6opengl6-dev libgl-dev
  libboost-dev rapidjson-dev libsqlite3-dev sqlite3
  googletest libgtest-dev libbenchmark-dev
  libfreexl-dev libsodium-dev
  fonts-dejavu-core fonts-liberation
  libcairo2-dev libpango1.0-dev poppler-utils curl
  libcurl4-openssl-dev libssl-dev openssl python3-aiosmtpd
)
# In CI the spreadsheet export is also read back by LibreOffice, a second and stricter reader;
# on a developer's machine that test runs when LibreOffice is there.
if [[ ${CI:-} == true ]]; then packages+=(libreoffice-calc-nogui); fi
# The fuzz targets (scripts/fuzz.sh, run in CI too) are built with clang and its libFuzzer.
if [[ ${CI:-} == true || ${KV_FUZZ:-} == 1 ]]; then packages+=(clang libclang-rt-14-dev); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Kuruluyor: ${missing[*]}"
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
