#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Timed run of the inspector window on 100,000 lines with a warm cache,
# beside vemora_cli on the same input (build in build/, or VEMORA_BUILD_DIR):
#   - how long after the engine returns the finished table is painted
#   - the longest gap between two turns of the window's event loop
#   - peak memory of the window process against vemora_cli's
# The lines are those of scripts/bench_cli.sh. Figures go to stdout.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
# Absolute or relative to the repository.
build="${VEMORA_BUILD_DIR:-build}"
case "$build" in /*) ;; *) build="$repo/$build" ;; esac
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "bench_gui: $build is not a configured build folder (set VEMORA_BUILD_DIR)" >&2
  exit 1
fi
build_log=$(mktemp "${TMPDIR:-/tmp}/vemora_bench_gui_build.XXXXXX")
if ! cmake --build "$build" -j2 --target vemora_cli vemora_sim vemora_gui_shots >"$build_log" 2>&1; then
  cat "$build_log" >&2
  echo "bench_gui: building vemora_cli, vemora_sim and vemora_gui_shots in $build failed" >&2
  exit 1
fi
rm -f "$build_log"

work=$(mktemp -d "${TMPDIR:-/tmp}/vemora_bench_gui.XXXXXX")
sim_pid=""
cleanup() {
  if [ -n "$sim_pid" ]; then kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

python3 scripts/gen_bench_lines.py 100000 "$work/lines100k.txt"
mkdir -p "$work/data/mpc/site/iau/lists" "$work/root" "$work/out" "$work/home"
cp "$work/lines100k.txt" "$work/data/bench_object.txt"
cp examples/demo/mpc/site/iau/lists/ObsCodes.html "$work/data/mpc/site/iau/lists/"

"$build/bin/vemora_sim" --port 0 --port-file "$work/sim.port" --data "$work/data" >"$work/sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 1 600); do [ -s "$work/sim.port" ] && break; sleep 0.05; done
base="http://127.0.0.1:$(cat "$work/sim.port")"
export VEMORA_WAMO_URL="$base/api/wamo" VEMORA_MPC_URL="$base" VEMORA_MPC_ALT_URL="$base"
export VEMORA_ROOT="$work/root" HOME="$work/home" XDG_RUNTIME_DIR="$work/home" QT_QPA_PLATFORM=offscreen
unset WAMO_CACHE_DB WAMO_ENABLE_CACHE WAMO_DISABLE_CACHE

# Fill the cache (not timed), then both programs read every answer from it.
(cd "$work/out" && "$build/bin/vemora_cli" --input-file "$work/lines100k.txt" --batch-size 1000 >/dev/null 2>&1)

rss_of() { grep 'Maximum resident' "$1" | awk '{print $NF}'; }
(cd "$work/out" && /usr/bin/time -v "$build/bin/vemora_cli" --input-file "$work/lines100k.txt" \
  --batch-size 1000 >/dev/null 2>"$work/cli.time")
cli_rss=$(rss_of "$work/cli.time")
echo "vemora_cli: wall $(grep 'Elapsed (wall clock)' "$work/cli.time" | awk '{print $NF}'), peak RSS $((cli_rss / 1024)) MB"

# From the work folder: the window keeps a layout file in its working folder.
# The window program with the options that load, run and report (the shipped
# vemora_gui has none of them).
(cd "$work/out" && /usr/bin/time -v "$build/bin/vemora_gui_shots" --input-file "$work/lines100k.txt" --run --run-report \
  --quit-after-run >"$work/gui.out" 2>"$work/gui.time")
gui_rss=$(rss_of "$work/gui.time")
grep '^run_probe' "$work/gui.out"
echo "vemora_gui: wall $(grep 'Elapsed (wall clock)' "$work/gui.time" | awk '{print $NF}'), peak RSS $((gui_rss / 1024)) MB," \
  "$(python3 -c "print(f'{$gui_rss / $cli_rss:.2f}')")x vemora_cli"
