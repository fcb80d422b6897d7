#!/usr/bin/env bash
# Installs what building and testing Morvakent needs on a Debian machine, where missing.
set -euo pipefail
pkgs=(cmake g++ make pkg-config python3 libgtest-dev libplplot-dev plplot-driver-xwin plplot-driver-cairo
      xvfb xauth clang libclang-rt-14-dev)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
