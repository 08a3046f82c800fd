#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Builds the libFuzzer targets with clang-14 and runs each for a bounded time.
# Usage: scripts/fuzz.sh [seconds-per-target] [target-name-filter]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
seconds="${1:-60}"
filter="${2:-}"
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVEMORA_BUILD_FUZZ=ON -DVEMORA_BUILD_TESTS=OFF -DVEMORA_BUILD_BENCH=OFF >/dev/null
# The inspector stays configured, since some targets fuzz its widget-free core,
# but only the fuzz targets themselves are built.
mapfile -t targets < <(ninja -C build-fuzz -t targets all | sed -n 's/^\([a-z0-9_]*_fuzz\): .*/\1/p' | grep -v "^cmake_" | sort -u)
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]}"
for f in build-fuzz/bin/*_fuzz; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  if [ -n "$filter" ] && [[ "$name" != *"$filter"* ]]; then continue; fi
  corpus="build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds="fuzz/seeds/${name%_fuzz}"
  echo "== $name for ${seconds}s"
  if [ -d "$seeds" ]; then
    "$f" -max_total_time="$seconds" -max_len=1100000 -timeout=10 -rss_limit_mb=4096 "$corpus" "$seeds"
  else
    "$f" -max_total_time="$seconds" -max_len=1100000 -timeout=10 -rss_limit_mb=4096 "$corpus"
  fi
done
