#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Sets everything up and runs all tests: the normal build and its tests, the
# Debian packages built from it and checked, then the unit tests once more
# under AddressSanitizer + UndefinedBehaviorSanitizer, then a short smoke run
# of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

# Benchmarks are built and run by scripts/bench.sh; two cores have no time to spare here.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEMORA_BUILD_BENCH=OFF >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 600
echo "== plain build and tests done after $((SECONDS / 60)) min $((SECONDS % 60)) s"

# The Debian packages from the same tree (no second build): lintian, a clean
# install, the installed programs and module against the simulator. About
# 10 s on two cores.
VEMORA_PACKAGE_BUILD_DIR=build scripts/package-check.sh
echo "== package check done after $((SECONDS / 60)) min $((SECONDS % 60)) s"

# The unit tests of the libraries, and the inspector's widget-free core, once
# more under the sanitizers. The process tests (simulator, command line, the
# window) exercise the same code through the plain build. The pass is never
# dropped to save time: only VEMORA_SKIP_SANITIZERS=1 skips it, and says so.
if [ "${VEMORA_SKIP_SANITIZERS:-0}" = "1" ]; then
  echo "== sanitizer run skipped: VEMORA_SKIP_SANITIZERS=1"
else
  unit_tests=(base_tests cmdline_tests net_tests engine_tests sources_tests timeline_tests)
  # -O1 and line tables only: the sanitizers need no more, and it compiles far faster.
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEMORA_SANITIZE=ON \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DVEMORA_BUILD_BENCH=OFF >/dev/null
  # The loader tests talk to the real simulator binary of the same tree.
  cmake --build build-asan -j"$jobs" --target "${unit_tests[@]}" inspector_core_tests vemora_sim
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  for t in "${unit_tests[@]}"; do
    echo "== $t under AddressSanitizer + UndefinedBehaviorSanitizer"
    "build-asan/bin/$t" --gtest_brief=1
  done
  echo "== inspector_core_tests under AddressSanitizer + UndefinedBehaviorSanitizer"
  build-asan/bin/inspector_core_tests -silent
  echo "== sanitizer run done after $((SECONDS / 60)) min $((SECONDS % 60)) s"
fi

# Every fuzz target built with clang-14 and run for a few seconds, so one that
# no longer builds, or that crashes on its seeds, fails here and not in the
# next long fuzz session.
VEMORA_FUZZ_JOBS="$jobs" scripts/fuzz.sh --smoke
echo "== fuzz smoke run done after $((SECONDS / 60)) min $((SECONDS % 60)) s"
