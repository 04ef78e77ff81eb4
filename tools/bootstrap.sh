#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with. Quick and silent when all is
# present; runs apt-get update only when something is missing.
set -euo pipefail

packages=(
  g++ clang clang-format cmake ninja-build pkg-config
  qt6-base-dev libgl-dev
  libcups2-dev cups-daemon cups-client printer-driver-cups-pdf
  libgtest-dev libgmock-dev libbenchmark-dev hyperfine time
  fonts-liberation fonts-liberation2 fonts-dejavu-core
  poppler-utils xvfb xauth xdotool
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "bootstrap: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
