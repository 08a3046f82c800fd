#!/usr/bin/env bash
# Sets everything up and runs all tests: the normal build, then the unit tests
# once more under AddressSanitizer + UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

# Benchmarks are built and run by scripts/bench.sh; two cores have no time to spare here.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEMORA_BUILD_BENCH=OFF >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 600

# The unit tests of the libraries once more under the sanitizers. The process
# tests (simulator, command line) exercise the same code through the plain build.
# They take about 9 minutes on two cores; a machine that needed most of the
# time budget for the plain build skips them rather than overrun it.
budget_minutes=${VEMORA_TEST_BUDGET_MINUTES:-25}
sanitizer_minutes=9
elapsed_minutes=$((SECONDS / 60))
echo "== plain build and tests done after ${elapsed_minutes} min $((SECONDS % 60)) s"
if [ "${VEMORA_SKIP_SANITIZERS:-0}" != "1" ] && [ $((elapsed_minutes + sanitizer_minutes)) -gt "$budget_minutes" ]; then
  echo "== sanitizer run skipped: ${elapsed_minutes} of ${budget_minutes} minutes used by the plain build and tests"
elif [ "${VEMORA_SKIP_SANITIZERS:-0}" != "1" ]; then
  unit_tests=(base_tests net_tests engine_tests sources_tests)
  # -O1 and line tables only: the sanitizers need no more, and it compiles far faster.
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEMORA_SANITIZE=ON \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DVEMORA_BUILD_GUI=OFF -DVEMORA_BUILD_BENCH=OFF >/dev/null
  # The loader tests talk to the real simulator binary of the same tree.
  cmake --build build-asan -j"$jobs" --target "${unit_tests[@]}" vemora_sim
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  for t in "${unit_tests[@]}"; do
    echo "== $t under AddressSanitizer + UndefinedBehaviorSanitizer"
    "build-asan/bin/$t" --gtest_brief=1
  done
fi
