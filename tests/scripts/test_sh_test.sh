#!/usr/bin/env bash
# scripts/test.sh in a small checkout of its own, with stand-in cmake, ctest and xvfb-run on
# its PATH and a set-up script that does nothing: a file that one of its ctest runs leaves or
# changes in the checkout fails it, naming the file; the user's own changes from before the
# run, the build trees and a folder that is no git checkout do not.
#   test_sh_test.sh TOP   (TOP: the project's top folder)
set -uo pipefail
top="$1"
command -v git >/dev/null 2>&1 || { echo "git is not installed"; exit 77; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

mkdir -p "$work/bin"
cat > "$work/bin/cmake" <<'S'
#!/bin/bash
# Makes the build folder it is given (-B or --build), with a fuzz target that does nothing.
while [ $# -gt 0 ]; do
  case "$1" in
    -B|--build) mkdir -p "$2" && printf '#!/bin/bash\n' > "$2/mvk_fuzz_readers" && chmod +x "$2/mvk_fuzz_readers"; shift ;;
  esac
  shift
done
S
cat > "$work/bin/xvfb-run" <<'S'
#!/bin/bash
[ "$1" = -a ] && shift
exec "$@"
S
# ctest: counts its runs; run number $STUB_AT appends a line to $STUB_FILE in the checkout.
cat > "$work/bin/ctest" <<'S'
#!/bin/bash
echo run >> "$STUB_DIR/ctest_runs"
if [ "$(wc -l < "$STUB_DIR/ctest_runs")" -eq "${STUB_AT:-0}" ]; then
  mkdir -p "$(dirname "$STUB_REPO/$STUB_FILE")"
  echo left >> "$STUB_REPO/$STUB_FILE"
fi
exit 0
S
chmod +x "$work/bin"/*

# case NAME GIT USER_CHANGES STRAY_AT STRAY_FILE EXPECT_STATUS EXPECT_TEXT
case_() {
  local name="$1" git="$2" user="$3" at="$4" file="$5" want_status="$6" want_text="$7"
  local dir="$work/$name" repo="$work/$name/repo"
  mkdir -p "$repo/scripts"
  cp "$top/scripts/test.sh" "$repo/scripts/"
  cp "$top/.gitignore" "$repo/"
  echo 'exit 0' > "$repo/scripts/setup.sh"
  echo "notes" > "$repo/README.md"
  if [ "$git" = yes ]; then
    git -C "$repo" init -q
    git -C "$repo" add -A
    git -C "$repo" -c user.name=t -c user.email=t@t commit -qm start
  fi
  if [ "$user" = yes ]; then
    echo "the user's edit" >> "$repo/README.md"
    echo "the user's own file" > "$repo/mine.txt"
  fi
  : > "$dir/ctest_runs"
  STUB_DIR="$dir" STUB_REPO="$repo" STUB_AT="$at" STUB_FILE="$file" PATH="$work/bin:$PATH" \
    bash "$repo/scripts/test.sh" > "$dir/out" 2>&1
  local status=$?
  local runs
  runs=$(wc -l < "$dir/ctest_runs")
  local ok=1
  [ "$status" -eq "$want_status" ] || ok=0
  # A run that passes has run ctest all three times.
  [ "$want_status" -ne 0 ] || [ "$runs" -eq 3 ] || ok=0
  [ -z "$want_text" ] || grep -qxF "$want_text" "$dir/out" || ok=0
  # A file left is found after the ctest run that left it, in the build folder it ran in.
  local builds=("" build build-asan build-tsan)
  [ "$want_status" -eq 0 ] || grep -qF "The tests (${builds[$at]})" "$dir/out" || ok=0
  # The user's own changes are never named.
  ! grep -q "mine.txt" "$dir/out" || ok=0
  if [ "$ok" -eq 1 ]; then
    echo "ok   $name"
  else
    echo "FAIL $name: status $status (want $want_status), ctest runs $runs"
    sed 's/^/     | /' "$dir/out"
    failures=$((failures + 1))
  fi
}

#     name                     git user  at file                status text
case_ clean                    yes no    0  ""                  0      ""
case_ left-at-the-top          yes no    1  SSF_Crns.txt        1      "> ?? SSF_Crns.txt"
case_ left-in-a-new-folder     yes no    3  out/left.txt        1      "> ?? out/left.txt"
case_ tracked-file-changed     yes no    2  README.md           1      ">  M README.md"
case_ user-changes-kept        yes yes   0  ""                  0      ""
case_ user-changes-and-a-file  yes yes   1  STD_Crns.txt        1      "> ?? STD_Crns.txt"
case_ build-tree               yes no    1  build/Testing/x.txt 0      ""
case_ no-git-checkout          no  no    1  SSF_Crns.txt        0      ""

[ "$failures" -eq 0 ]
