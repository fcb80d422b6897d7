#!/usr/bin/env bash
# scripts/setup.sh against stand-in apt, dpkg and id commands on a PATH of their own: what it
# installs, how it waits for apt's lock, and what it says when it cannot install.
#   setup_test.sh SETUP_SCRIPT
set -uo pipefail
setup="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# A PATH with the few real tools the script uses, and the stand-ins.
mkdir -p "$work/bin"
for t in grep cut mktemp rm cat sleep; do ln -s "$(command -v "$t")" "$work/bin/$t"; done
cat > "$work/bin/id" <<'S'
#!/bin/bash
echo "${STUB_UID:-0}"
S
cat > "$work/bin/dpkg-query" <<'S'
#!/bin/bash
# The last argument is the package; installed when named in $STUB_DIR/installed.
grep -qx "${!#}" "$STUB_DIR/installed" && echo "install ok installed"
exit 0
S
cat > "$work/bin/apt-cache" <<'S'
#!/bin/bash
echo "  Candidate: 1.0"
S
cat > "$work/bin/clang" <<'S'
#!/bin/bash
echo 14.0.6
S
# apt-get: logs its call; the first $STUB_LOCKED calls fail as if another process held the lock.
cat > "$work/bin/apt-get" <<'S'
#!/bin/bash
echo "$*" >> "$STUB_DIR/calls"
n=$(cat "$STUB_DIR/calls" | wc -l)
if [ -n "${STUB_BROKEN:-}" ]; then
  echo "E: Unable to locate package $STUB_BROKEN" >&2
  exit 100
fi
if [ "$n" -le "${STUB_LOCKED:-0}" ]; then
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 1 (apt-get)" >&2
  exit 100
fi
exit 0
S
ln -s "$(command -v wc)" "$work/bin/wc"
# sudo, on a PATH entry of its own that only some cases get: runs the command and notes it did.
mkdir -p "$work/sudo"
cat > "$work/sudo/sudo" <<'S'
#!/bin/bash
echo "sudo $1" >> "$STUB_DIR/sudo"
exec "$@"
S
chmod +x "$work/bin"/* "$work/sudo/sudo"

all="cmake g++ make pkg-config python3 libgtest-dev libplplot-dev plplot-driver-xwin plplot-driver-cairo xvfb xauth clang libclang-rt-dev"

# case NAME INSTALLED UID SUDO LOCKED BROKEN WAIT EXPECT_STATUS EXPECT_CALLS EXPECT_TEXT
case_() {
  local name="$1" installed="$2" uid="$3" sudo="$4" locked="$5" broken="$6" wait="$7"
  local want_status="$8" want_calls="$9" want_text="${10}"
  local path="$work/bin"
  [ "$sudo" = yes ] && path="$work/sudo:$path"
  local dir="$work/$name"
  mkdir -p "$dir"
  tr ' ' '\n' <<< "$installed" > "$dir/installed"
  : > "$dir/calls"
  STUB_DIR="$dir" STUB_UID="$uid" STUB_LOCKED="$locked" STUB_BROKEN="$broken" MVK_APT_LOCK_WAIT="$wait" PATH="$path" \
    /bin/bash "$setup" > "$dir/out" 2>&1
  local status=$?
  local calls
  calls=$(wc -l < "$dir/calls")
  local ok=1
  [ "$status" -eq "$want_status" ] || ok=0
  [ "$calls" -eq "$want_calls" ] || ok=0
  [ -z "$want_text" ] || grep -qF "$want_text" "$dir/out" || ok=0
  # sudo is used exactly when the user is not root and it is there.
  local used=0
  [ -s "$dir/sudo" ] && used=1
  [ "$used" -eq $([ "$uid" -ne 0 ] && [ "$sudo" = yes ] && [ "$want_calls" -gt 0 ] && echo 1 || echo 0) ] || ok=0
  if [ "$ok" -eq 1 ]; then
    echo "ok   $name"
  else
    echo "FAIL $name: status $status (want $want_status), apt-get calls $calls (want $want_calls)"
    sed 's/^/     | /' "$dir/out"
    failures=$((failures + 1))
  fi
}

#     name                 installed          uid   sudo locked broken wait status calls text
case_ nothing-missing      "$all"             1000  no   0      ""     0    0      0     ""
case_ installs-missing     "${all/ xvfb/}"    0     no   0      ""     0    0      2     "Installing: xvfb"
case_ not-root-with-sudo   "${all/ xvfb/}"    1000  yes  0      ""     0    0      2     "Installing: xvfb"
case_ not-root-no-sudo     "${all/ xvfb/}"    1000  no   0      ""     0    1      0     "sudo is not installed"
case_ lock-held-too-long   "${all/ xvfb/}"    0     no   99     ""     0    1      1     "still locked by another process after 0 s"
case_ lock-freed-in-time   "${all/ xvfb/}"    0     no   1      ""     60   0      3     "Installing: xvfb"
case_ other-error-no-wait  "${all/ xvfb/}"    0     no   0      xvfb   60   1      1     "Unable to locate package xvfb"

[ "$failures" -eq 0 ]
