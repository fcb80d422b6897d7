#!/usr/bin/env bash
# Builds Morvakent_2019 and starts it in the folder run/, where an example data file waits.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
bash "$top/scripts/setup.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" -j"$(nproc)" --target Morvakent_2019 >/dev/null
mkdir -p "$top/run"
[ -f "$top/run/ca533.rwl" ] || cp "$top/tests/data/ca533.rwl" "$top/run/"
cd "$top/run"
echo "Working folder: $top/run (example data file: ca533.rwl)"
exec "$top/build/Morvakent_2019"
