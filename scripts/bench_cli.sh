#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# End-to-end timings of vemora_cli (Release build in build-release/):
#   (a) warm cache: 100,000 lines of one object, --cache-only, both output files
#   (b) cold: 10,000 lines in batches of 1000 against vemora_sim on 127.0.0.1
#   (c) --cache-info from start to exit
# The data is generated: the lines of examples/demo/NEOs.jl_2024PT5.txt with
# their times shifted, so every line is distinct. Figures go to stdout.
# scripts/bench_ratios.sh measures the same runs as ratios against their pairs.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
# VEMORA_BUILD_DIR reuses an existing build folder as it is configured.
# Absolute or relative to the repository.
build="${VEMORA_BUILD_DIR:-build-release}"
case "$build" in /*) ;; *) build="$repo/$build" ;; esac
build_log=$(mktemp "${TMPDIR:-/tmp}/vemora_bench_build.XXXXXX")
if [ ! -f "$build/CMakeCache.txt" ] && ! cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVEMORA_BUILD_GUI=OFF -DVEMORA_BUILD_TESTS=OFF -DVEMORA_BUILD_BENCH=OFF >"$build_log" 2>&1; then
  cat "$build_log" >&2
  echo "bench_cli: configuring $build failed" >&2
  exit 1
fi
if ! cmake --build "$build" -j2 --target vemora_cli vemora_sim >"$build_log" 2>&1; then
  cat "$build_log" >&2
  echo "bench_cli: building vemora_cli and vemora_sim in $build failed" >&2
  exit 1
fi
rm -f "$build_log"
cli="$build/bin/vemora_cli"

work=$(mktemp -d "${TMPDIR:-/tmp}/vemora_bench_cli.XXXXXX")
sim_pid=""
cleanup() {
  if [ -n "$sim_pid" ]; then kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

generate() { python3 scripts/gen_bench_lines.py "$1" "$2"; }

mkdir -p "$work/data" "$work/root" "$work/out"
generate 100000 "$work/lines100k.txt"
cp "$work/lines100k.txt" "$work/data/bench_object.txt"
# The observatory list too: a warm run is one whose station list is cached as well.
mkdir -p "$work/data/mpc/site/iau/lists"
cp examples/demo/mpc/site/iau/lists/ObsCodes.html "$work/data/mpc/site/iau/lists/"

"$build/bin/vemora_sim" --port 0 --port-file "$work/sim.port" --data "$work/data" >"$work/sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 1 600); do [ -s "$work/sim.port" ] && break; sleep 0.05; done
base="http://127.0.0.1:$(cat "$work/sim.port")"
export VEMORA_WAMO_URL="$base/api/wamo" VEMORA_MPC_URL="$base" VEMORA_MPC_ALT_URL="$base"
export VEMORA_ROOT="$work/root"
unset WAMO_CACHE_DB WAMO_ENABLE_CACHE WAMO_DISABLE_CACHE

measure() {  # label, then the command
  local label=$1; shift
  (cd "$work/out" && /usr/bin/time -v "$@" >"$work/out/stdout" 2>"$work/out/time") || {
    cat "$work/out/time" >&2; return 1; }
  local wall rss user sys
  wall=$(grep 'Elapsed (wall clock)' "$work/out/time" | awk '{print $NF}')
  rss=$(grep 'Maximum resident' "$work/out/time" | awk '{print $NF}')
  user=$(grep 'User time' "$work/out/time" | awk '{print $NF}')
  sys=$(grep 'System time' "$work/out/time" | awk '{print $NF}')
  # CPU time is the program's own work; the wall time also holds the waits for
  # the simulator's answers.
  echo "$label: wall $wall, own CPU ${user}s user + ${sys}s system, peak RSS $((rss / 1024)) MB"
}

head -10000 "$work/lines100k.txt" > "$work/lines10k.txt"
# Fill the cache with all 100,000 lines (not timed).
(cd "$work/out" && "$cli" --input-file "$work/lines100k.txt" --batch-size 1000 >/dev/null 2>&1)

measure "(a) warm cache, 100000 lines, --cache-only" "$cli" --input-file "$work/lines100k.txt" --cache-only
grep -E '^(Input lines|Found|Errors):' "$work/out/stdout" | tr '\n' ' '; echo

measure "(b) cold, 10000 lines, batches of 1000, simulator" "$cli" --input-file "$work/lines10k.txt" \
  --batch-size 1000 --no-cache
grep -E '^(Input lines|Found|Errors):' "$work/out/stdout" | tr '\n' ' '; echo
curl -s "$base/admin/stats" | python3 -c 'import json,sys; s=json.load(sys.stdin)["services"]["wamo"]; print("    simulator: %d requests, %d lines" % (s["requests"], s["lines"]))'

best=""
for _ in 1 2 3 4 5; do
  start=$(date +%s%N); "$cli" --cache-info >/dev/null; end=$(date +%s%N)
  ms=$(( (end - start) / 1000000 ))
  if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
done
echo "(c) --cache-info: best of 5: ${best} ms"
