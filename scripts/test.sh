#!/usr/bin/env bash
# Builds everything and runs every test: once as a normal build, once under
# AddressSanitizer and UndefinedBehaviorSanitizer; the tests that share work out over several
# lanes once more under ThreadSanitizer. Plots in tests draw under Xvfb. Every build treats
# warnings as errors. In a git checkout, a test that changes or leaves a file in it fails the
# command.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"

# The tests write only into temporary folders and the build trees (which git ignores). The
# checkout's state before them, the user's own changes included, is compared with its state
# after each ctest run; a file that differs is named and the command fails. Not in a git
# checkout (or without git), nothing is compared.
tree_state() { git -C "$top" status --porcelain --untracked-files=all; }
tree_before=""
tree_compared=0
if [ -e "$top/.git" ] && command -v git >/dev/null 2>&1 && tree_before="$(tree_state)"; then
  tree_compared=1
fi
check_tree() {
  [ "$tree_compared" -eq 1 ] || return 0
  local after
  after="$(tree_state)"
  [ "$after" != "$tree_before" ] || return 0
  echo "The tests ($1) changed or left files in the checkout (git status before <, after >):" >&2
  diff <(printf '%s\n' "$tree_before") <(printf '%s\n' "$after") | grep '^[<>]' >&2 || true
  exit 1
}

bash scripts/setup.sh
jobs="$(nproc)"

werror=-DCMAKE_COMPILE_WARNING_AS_ERROR=ON

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "$werror" >/dev/null
cmake --build build -j"$jobs"
(cd build && xvfb-run -a ctest --output-on-failure -j"$jobs" </dev/null)
check_tree build

# The readers under libFuzzer for a minute, built with clang in a folder of their own.
cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMVK_FUZZ=ON -DBUILD_TESTING=OFF "$werror" >/dev/null
cmake --build build-fuzz -j"$jobs" --target mvk_fuzz_readers
mkdir -p build-fuzz/corpus
(cd build-fuzz && ./mvk_fuzz_readers -max_total_time=60 -print_final_stats=1 corpus ../tests/fuzz/seeds)

# Debug keeps the assertions; -O1 keeps whole engine runs under the sanitizers quick enough.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DMVK_SANITIZE=ON "$werror" >/dev/null
cmake --build build-asan -j"$jobs"
(cd build-asan && xvfb-run -a ctest --output-on-failure -j"$jobs" </dev/null)
check_tree build-asan

# ThreadSanitizer over the tests whose work is shared out over several threads: the lane
# pool, the robust mean and the running RBAR on 4 lanes, the 400-series engine runs (one of
# them stopped by a fit on a lane), and the one end-to-end test whose data sets are large
# enough for the program to share its work out. The running RBAR's kernel is its plain loop
# here. No display: PLplot's screen driver is not built with the sanitizer and its own
# locking would be reported.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DMVK_SANITIZE_THREADS=ON "$werror" >/dev/null
cmake --build build-tsan -j"$jobs" --target mvk_tests_unit mvk_tests_e2e
lanes_tests='^(ParallelFor\..*|Runbar\.FastLoopEqualsEveryPairLoop|Robsum\.GatheringMatchesRowScanExactly|Robsum\.GapYearsStopOnceWhenShared|Robsum\.YearsWithoutValuesAreNamedAndCounted|SharedSeries\..*|ReadersEndToEnd\.RealFilesThroughChoiceOne)$'
(cd build-tsan && TSAN_OPTIONS=halt_on_error=1 env -u DISPLAY ctest --output-on-failure --no-tests=error -j"$jobs" -R "$lanes_tests" </dev/null)
check_tree build-tsan
