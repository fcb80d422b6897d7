#!/usr/bin/env bash
# Builds everything and runs every test: once as a normal build, once under
# AddressSanitizer and UndefinedBehaviorSanitizer. Plots in tests draw under Xvfb.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
bash scripts/setup.sh
jobs="$(nproc)"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
(cd build && xvfb-run -a ctest --output-on-failure -j"$jobs" </dev/null)

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DMVK_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
(cd build-asan && xvfb-run -a ctest --output-on-failure -j"$jobs" </dev/null)
