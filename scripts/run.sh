#!/usr/bin/env bash
# Builds a program and starts it in the folder run/, where example data files wait.
#   bash scripts/run.sh          Morvakent_2019, the interactive program
#   bash scripts/run.sh batch    Morvakent_batch, the list-file program (list file: list.txt)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
program=Morvakent_2019
if [ "${1:-}" = batch ]; then
  program=Morvakent_batch
elif [ $# -gt 0 ]; then
  echo "usage: bash scripts/run.sh [batch]" >&2
  exit 2
fi
bash "$top/scripts/setup.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" -j"$(nproc)" --target "$program" >/dev/null
mkdir -p "$top/run"
[ -f "$top/run/ca533.rwl" ] || cp "$top/tests/data/ca533.rwl" "$top/run/"
cd "$top/run"
if [ "$program" = Morvakent_batch ]; then
  for f in co021.rwl nd013.rwl; do [ -f "$f" ] || cp "$top/tests/data/$f" .; done
  [ -f list.txt ] || printf 'ca533.rwl\nco021.rwl\nnd013.rwl\n' > list.txt
  echo "Working folder: $top/run (example list file: list.txt)"
else
  echo "Working folder: $top/run (example data file: ca533.rwl)"
fi
exec "$top/build/$program"
