#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Builds the benchmarks in release mode and runs each for a bounded time.
# Usage: scripts/bench.sh [benchmark-name-filter]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEMORA_BUILD_GUI=OFF -DVEMORA_BUILD_TESTS=OFF >/dev/null
cmake --build build-release -j"$(nproc)"
filter="${1:-}"
for b in build-release/bin/*_bench; do
  [ -x "$b" ] || continue
  if [ -n "$filter" ] && [[ "$(basename "$b")" != *"$filter"* ]]; then continue; fi
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.5
done
