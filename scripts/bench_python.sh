#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# vemora.check against vemora_cli on the same warm cache (Release build in
# build-release/, or VEMORA_BUILD_DIR): 100,000 generated lines, --cache-only,
# PAIRS interleaved pairs (default 5) of whole processes, each pair in turn
#   cli:    vemora_cli --input-file LINES --cache-only (writes both files)
#   python: python3 -c 'vemora.check(LINES, cache_only=True)' + both files
#   check:  the same without the files
# then, once, the time of Result.rows and the time and memory of to_pandas().
# Figures go to stdout.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
pairs="${PAIRS:-5}"
build="${VEMORA_BUILD_DIR:-build-release}"
case "$build" in /*) ;; *) build="$repo/$build" ;; esac
python=/usr/bin/python3
build_log=$(mktemp "${TMPDIR:-/tmp}/vemora_bench_python_build.XXXXXX")
if [ ! -f "$build/CMakeCache.txt" ] && ! cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVEMORA_BUILD_GUI=OFF -DVEMORA_BUILD_TESTS=OFF -DVEMORA_BUILD_BENCH=OFF >"$build_log" 2>&1; then
  cat "$build_log" >&2
  echo "bench_python: configuring $build failed" >&2
  exit 1
fi
if ! cmake --build "$build" -j2 --target vemora_cli vemora_sim _vemora >"$build_log" 2>&1; then
  cat "$build_log" >&2
  echo "bench_python: building in $build failed" >&2
  exit 1
fi
rm -f "$build_log"

work=$(mktemp -d "${TMPDIR:-/tmp}/vemora_bench_python.XXXXXX")
sim_pid=""
cleanup() {
  if [ -n "$sim_pid" ]; then kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/data/mpc/site/iau/lists" "$work/root" "$work/out"
"$python" scripts/gen_bench_lines.py 100000 "$work/lines.txt"
cp "$work/lines.txt" "$work/data/bench_object.txt"
cp examples/demo/mpc/site/iau/lists/ObsCodes.html "$work/data/mpc/site/iau/lists/"
"$build/bin/vemora_sim" --port 0 --port-file "$work/sim.port" --data "$work/data" >"$work/sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 1 600); do [ -s "$work/sim.port" ] && break; sleep 0.05; done
base="http://127.0.0.1:$(cat "$work/sim.port")"
export VEMORA_WAMO_URL="$base/api/wamo" VEMORA_MPC_URL="$base" VEMORA_MPC_ALT_URL="$base"
export VEMORA_ROOT="$work/root" WAMO_CACHE_DB="$work/root/cache/wamo_cache.sqlite"
export PYTHONPATH="$build/python" PYTHONDONTWRITEBYTECODE=1
unset WAMO_ENABLE_CACHE WAMO_DISABLE_CACHE
# Fill the cache and the station list (not timed).
(cd "$work/out" && "$build/bin/vemora_cli" --input-file "$work/lines.txt" --batch-size 1000 >/dev/null 2>&1)

py_files="import vemora; r = vemora.check('$work/lines.txt', cache_only=True); \
r.write_detail('wamo_results.txt'); r.write_csv('wamo_results_table.csv'); assert len(r) == 100000"
py_check="import vemora; r = vemora.check('$work/lines.txt', cache_only=True); assert len(r) == 100000"

wall() {  # seconds of wall time of the command, run in the output folder
  local start end
  start=$(date +%s%N)
  (cd "$work/out" && "$@" >/dev/null 2>&1)
  end=$(date +%s%N)
  echo "scale=3; ($end - $start) / 1000000000" | bc
}

cli_times=() files_times=() check_times=()
for i in $(seq 1 "$pairs"); do
  cli_times+=("$(wall "$build/bin/vemora_cli" --input-file "$work/lines.txt" --cache-only)")
  files_times+=("$(wall "$python" -c "$py_files")")
  check_times+=("$(wall "$python" -c "$py_check")")
  echo "pair $i: cli ${cli_times[-1]} s, python+files ${files_times[-1]} s, python check ${check_times[-1]} s"
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }
least() { printf '%s\n' "$@" | sort -n | head -1; }
echo "best of $pairs: vemora_cli $(least "${cli_times[@]}") s; vemora.check + both files $(least "${files_times[@]}") s;" \
  "vemora.check alone $(least "${check_times[@]}") s"
cli=$(median "${cli_times[@]}")
files=$(median "${files_times[@]}")
check=$(median "${check_times[@]}")
echo "median of $pairs: vemora_cli ${cli} s; vemora.check + both files ${files} s ($(echo "scale=3; $files / $cli" | bc)x);" \
  "vemora.check alone ${check} s ($(echo "scale=3; $check / $cli" | bc)x)"

# Each measured in a process of its own, after the run, with pandas loaded.
for view in rows to_pandas; do
  "$python" - "$work/lines.txt" "$view" <<'EOF'
import resource
import sys
import time

import pandas  # noqa: F401 - loaded before the measurement, not inside it

import vemora


def rss_mb():
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024


result = vemora.check(sys.argv[1], cache_only=True)
before = rss_mb()
began = time.perf_counter()
if sys.argv[2] == "rows":
    view = result.rows
    size = ""
else:
    view = result.to_pandas()
    size = ", frame %.0f MB by memory_usage(deep=True), which counts a shared text once per cell" % (
        view.memory_usage(deep=True).sum() / 2**20)
took = time.perf_counter() - began
print("%s of %d rows: %.2f s, the process grew by %.0f MB%s; peak RSS %.0f MB"
      % ("Result.rows" if sys.argv[2] == "rows" else "to_pandas()", len(view), took, rss_mb() - before, size,
         resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024))
EOF
done
