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

# The readers under libFuzzer for a minute, built with clang in a folder of their own.
cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMVK_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target mvk_fuzz_readers
mkdir -p build-fuzz/corpus
(cd build-fuzz && ./mvk_fuzz_readers -max_total_time=60 -print_final_stats=1 corpus ../tests/fuzz/seeds)

# Debug keeps the assertions; -O1 keeps whole engine runs under the sanitizers quick enough.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DMVK_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
(cd build-asan && xvfb-run -a ctest --output-on-failure -j"$jobs" </dev/null)
