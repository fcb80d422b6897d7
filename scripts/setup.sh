#!/usr/bin/env bash
# Installs what building and testing Morvakent needs on a Debian machine, where missing.
# apt's locks are often held for a while on a fresh machine (a background upgrade): each apt-get
# waits for them up to MVK_APT_LOCK_WAIT seconds (default 600) and says so when they stay held.
set -euo pipefail
pkgs=(cmake g++ make pkg-config python3 libgtest-dev libplplot-dev plplot-driver-xwin plplot-driver-cairo
      xvfb xauth clang)
lock_wait="${MVK_APT_LOCK_WAIT:-600}"
SUDO=""
updated=0

# (grep reads all its input: with pipefail, grep -q could fail the pipe by closing it early.)
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep "install ok installed" >/dev/null; }
# apt knows the package and can install it.
available() { apt-cache policy "$1" 2>/dev/null | grep "Candidate: [^(]" >/dev/null; }

# Installing needs root: sudo when the user is not root; without sudo, what to do instead.
need_root() {
  [ "$(id -u)" -eq 0 ] && return
  if command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
    return
  fi
  echo "setup: these packages are missing and installing them needs root, but sudo is not installed:" >&2
  echo "  $*" >&2
  echo "Install them as root (apt-get install $*), or install sudo, then run this command again." >&2
  exit 1
}

# apt-get with its arguments, retried while another process holds apt's or dpkg's lock, for at
# most lock_wait seconds in all (apt-get update does not wait for the lists lock by itself).
apt_get() {
  local deadline=$((SECONDS + lock_wait)) err
  err="$(mktemp)"
  while :; do
    if DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=10 "$@" 2>"$err"; then
      rm -f "$err"
      return 0
    fi
    if ! grep -Eq "Could not get lock|Unable to lock|Unable to acquire" "$err"; then
      cat "$err" >&2
      rm -f "$err"
      return 1
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      cat "$err" >&2
      rm -f "$err"
      echo "setup: apt is still locked by another process after ${lock_wait} s (often a background" >&2
      echo "upgrade on a fresh machine); wait for it to finish and run this command again." >&2
      exit 1
    fi
    sleep 5
  done
}
update() {
  [ "$updated" -eq 1 ] && return
  apt_get update -qq
  updated=1
}
install() {
  echo "Installing: $*"
  update
  apt_get install -y -qq "$@" >/dev/null
}

missing=()
for p in "${pkgs[@]}"; do
  installed "$p" || missing+=("$p")
done
if [ ${#missing[@]} -ne 0 ]; then
  need_root "${missing[@]}"
  install "${missing[@]}"
fi

# The clang runtime (sanitizers and libFuzzer of the fuzz build): Debian's version-free package,
# which follows its default clang, or else the package of the installed clang's major version.
major="$(clang -dumpversion | cut -d. -f1)"
if ! installed libclang-rt-dev && ! installed "libclang-rt-$major-dev"; then
  need_root libclang-rt-dev
  update
  if available libclang-rt-dev; then
    install libclang-rt-dev
  elif available "libclang-rt-$major-dev"; then
    install "libclang-rt-$major-dev"
  fi
fi
