#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Builds the libFuzzer targets with clang-14 and runs each for a bounded time.
# Usage: scripts/fuzz.sh [seconds-per-target] [target-name-filter]
#        scripts/fuzz.sh --smoke
# --smoke is the test command's short pass: every target is built and run for
# a few seconds on its seeds in a fresh corpus, its output kept unless it
# fails, so a target that no longer builds or crashes at once fails the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
smoke=0
if [ "${1:-}" = "--smoke" ]; then
  smoke=1
  shift
fi
if [ "$smoke" = 1 ]; then
  seconds=3
  filter=""
else
  scripts/setup.sh
  seconds="${1:-60}"
  filter="${2:-}"
fi
jobs="${VEMORA_FUZZ_JOBS:-$(nproc)}"
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVEMORA_BUILD_FUZZ=ON -DVEMORA_BUILD_TESTS=OFF -DVEMORA_BUILD_BENCH=OFF >/dev/null
# The inspector stays configured, since some targets fuzz its widget-free core,
# but only the fuzz targets themselves are built.
mapfile -t targets < <(ninja -C build-fuzz -t targets all | sed -n 's/^\([a-z0-9_]*_fuzz\): .*/\1/p' | grep -v "^cmake_" | sort -u)
if [ "${#targets[@]}" -eq 0 ]; then
  echo "fuzz: no fuzz targets configured in build-fuzz" >&2
  exit 1
fi
cmake --build build-fuzz -j"$jobs" --target "${targets[@]}"
scratch=""
if [ "$smoke" = 1 ]; then
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/vemora_fuzz_smoke.XXXXXX")
  trap 'rm -rf "$scratch"' EXIT
fi
for name in "${targets[@]}"; do
  f="build-fuzz/bin/$name"
  if [ -n "$filter" ] && [[ "$name" != *"$filter"* ]]; then continue; fi
  [ -x "$f" ] || { echo "fuzz: $f was not built" >&2; exit 1; }
  seeds="fuzz/seeds/${name%_fuzz}"
  inputs=()
  [ -d "$seeds" ] && inputs+=("$seeds")
  if [ "$smoke" = 1 ]; then
    corpus="$scratch/$name"
    mkdir -p "$corpus"
    echo "== $name for ${seconds}s (smoke)"
    if ! "$f" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$scratch/" "$corpus" "${inputs[@]}" >"$scratch/$name.log" 2>&1; then
      tail -n 60 "$scratch/$name.log" >&2
      echo "fuzz: $name failed its smoke run" >&2
      exit 1
    fi
  else
    corpus="build-fuzz/corpus/$name"
    mkdir -p "$corpus"
    echo "== $name for ${seconds}s"
    "$f" -max_total_time="$seconds" -max_len=1100000 -timeout=10 -rss_limit_mb=4096 "$corpus" "${inputs[@]}"
  fi
done
