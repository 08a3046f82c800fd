#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# ADES XML end to end, old against new: `vemora_cli --convert-ades` on the
# real T12 file (tests/data/ades/T12_2022KW_obs.xml) with its obsBlock
# repeated to 20,000 records, run as old/new pairs in turn, then the same for
# the in-process benchmark BM_AdesT12XmlToObs80/20000. Prints each pair, the
# medians, the ratio new/old and the peak resident memory.
#
# Usage: scripts/bench_ades.sh [OLD_REVISION [PAIRS]]
#   OLD_REVISION  the build to compare with (default: a55918a, main before
#                 the ADES work: pugixml, fixed columns on --convert-ades;
#                 5ac319b is the MPC tools' columns still read the old way,
#                 whose output is the new one byte for byte); it is exported
#                 with git archive and built in a temporary folder.
#   PAIRS         old/new pairs per measurement (default 7, at least 5).
# Both sides are Release builds with the benchmarks (VEMORA_BUILD_BENCH=ON);
# the new side is built in build-bench-release/ (VEMORA_BUILD_DIR overrides),
# and VEMORA_OLD_BUILD_DIR names an old side already built instead.
# VEMORA_BENCH_CPUS (e.g. 2-4) runs every measurement pinned to those cores.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
old_rev="${1:-a55918a}"
pairs="${2:-7}"
if [ "$pairs" -lt 5 ]; then
  echo "bench_ades: at least 5 pairs" >&2
  exit 2
fi
build="${VEMORA_BUILD_DIR:-build-bench-release}"
case "$build" in /*) ;; *) build="$repo/$build" ;; esac

work=$(mktemp -d "${TMPDIR:-/tmp}/vemora_bench_ades.XXXXXX")
trap 'rm -rf "$work"' EXIT

configure_and_build() {  # source folder, build folder, label
  local log="$work/build_$3.log"
  if { [ -f "$2/CMakeCache.txt" ] || cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release \
         -DVEMORA_BUILD_GUI=OFF -DVEMORA_BUILD_TESTS=OFF -DVEMORA_BUILD_BENCH=ON >"$log" 2>&1; } &&
     cmake --build "$2" -j8 --target vemora_cli ades_bench >>"$log" 2>&1; then
    return 0
  fi
  cat "$log" >&2
  echo "bench_ades: building the $3 side failed" >&2
  exit 1
}

old_build="${VEMORA_OLD_BUILD_DIR:-}"
if [ -z "$old_build" ]; then
  mkdir -p "$work/old"
  git archive "$old_rev" | tar -x -C "$work/old"
  old_build="$work/old/build"
  configure_and_build "$work/old" "$old_build" old
fi
configure_and_build "$repo" "$build" new

python3 - "$repo/tests/data/ades/T12_2022KW_obs.xml" "$work/t12_20000.xml" <<'EOF'
import sys
text = open(sys.argv[1], encoding="utf-8").read()
first = text.find("<obsBlock>")
last = text.rfind("</obsBlock>") + len("</obsBlock>")
# Four records to an obsBlock, as in BM_AdesT12XmlToObs80.
open(sys.argv[2], "w", encoding="utf-8").write(text[:first] + (text[first:last] + "\n  ") * 5000 + text[last:])
EOF

python3 - "$pairs" "$old_build/bin" "$build/bin" "$work/t12_20000.xml" "${VEMORA_BENCH_CPUS:-}" <<'EOF'
import os, re, statistics, subprocess, sys, time
pairs, old_bin, new_bin, xml = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
pin = ["taskset", "-c", sys.argv[5]] if sys.argv[5] else []

def run_cli(folder):
    start = time.perf_counter()
    child = subprocess.Popen(pin + [os.path.join(folder, "vemora_cli"), "--convert-ades", xml],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("bench_ades: vemora_cli in %s failed" % folder)
    return wall * 1000, usage.ru_maxrss / 1024

def run_bench(folder):
    out = subprocess.run(pin + [os.path.join(folder, "ades_bench"), "--benchmark_filter=BM_AdesT12XmlToObs80/20000$",
                          "--benchmark_min_time=0.5"], capture_output=True, text=True, check=True).stdout
    return float(re.search(r"BM_AdesT12XmlToObs80/20000\s+([0-9.]+) ms", out).group(1))

def report(title, measure, unit):
    old, new = [], []
    print(title)
    for i in range(pairs):
        o, n = measure(old_bin), measure(new_bin)
        old.append(o)
        new.append(n)
        print("  pair %d: old %s, new %s" % (i + 1, unit(o), unit(n)))
    first = lambda v: v[0] if isinstance(v, tuple) else v
    mo, mn = statistics.median(map(first, old)), statistics.median(map(first, new))
    print("  median: old %.1f ms, new %.1f ms, new/old %.2f" % (mo, mn, mn / mo))
    return old, new

outputs = [subprocess.run([os.path.join(b, "vemora_cli"), "--convert-ades", xml], capture_output=True).stdout
           for b in (old_bin, new_bin)]
print("output: old %d lines, new %d lines, %s" % (outputs[0].count(b"\n"), outputs[1].count(b"\n"),
      "the same bytes" if outputs[0] == outputs[1] else "different bytes"))
old, new = report("vemora_cli --convert-ades, 20,000 records (%d bytes):" % os.path.getsize(xml), run_cli,
                  lambda v: "%.1f ms %.0f MB" % v)
print("  peak resident memory: old %.0f MB, new %.0f MB" % (max(v[1] for v in old), max(v[1] for v in new)))
report("BM_AdesT12XmlToObs80/20000 (conversion only):", run_bench, lambda v: "%.1f ms" % v)
EOF
