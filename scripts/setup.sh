#!/usr/bin/env bash
# Installs what building and testing Morvakent needs on a Debian machine, where missing.
set -euo pipefail
pkgs=(cmake g++ make pkg-config python3 libgtest-dev libplplot-dev plplot-driver-xwin plplot-driver-cairo
      xvfb xauth clang)
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
updated=0

# (grep reads all its input: with pipefail, grep -q could fail the pipe by closing it early.)
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep "install ok installed" >/dev/null; }
# apt knows the package and can install it.
available() { apt-cache policy "$1" 2>/dev/null | grep "Candidate: [^(]" >/dev/null; }
update() {
  [ "$updated" -eq 1 ] && return
  $SUDO apt-get update -qq
  updated=1
}
install() {
  echo "Installing: $*"
  update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "$@" >/dev/null
}

missing=()
for p in "${pkgs[@]}"; do
  installed "$p" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] || install "${missing[@]}"

# The clang runtime (sanitizers and libFuzzer of the fuzz build): Debian's version-free package,
# which follows its default clang, or else the package of the installed clang's major version.
major="$(clang -dumpversion | cut -d. -f1)"
if ! installed libclang-rt-dev && ! installed "libclang-rt-$major-dev"; then
  update
  if available libclang-rt-dev; then
    install libclang-rt-dev
  elif available "libclang-rt-$major-dev"; then
    install "libclang-rt-$major-dev"
  fi
fi
