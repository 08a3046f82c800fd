#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The speed figures where users wait, each as a ratio against its pair, all in
# one run. The two sides of a pair run one after the other, their order
# alternating from pair to pair, pinned to the same three cores (the simulator
# runs on the others); each figure is the median of the per-pair ratios,
# beside the ratio of the two sides' best runs.
#   batches  warm 100,000 lines in batches of 1000 / the same lines in one batch
#   floor    warm 100,000 lines in one batch / bench/cache_floor on the same cache
#   cold     10,000 lines in batches of 1000 against vemora_sim / bench/wamo_peer.py
#   window   the inspector's engine time / vemora_cli's wall, batches of 1000, warm,
#            and the window's longest event-loop gap during the run
# With VEMORA_BASE_BUILD naming the build folder of another version (absolute
# or relative to the repository), also new/old for each vemora_cli run and
# whether both versions write the same two files.
#
# Environment: VEMORA_BUILD_DIR (default build-release, configured here as a
# Release build with the benchmarks when it is missing), VEMORA_BENCH_PAIRS
# (default 7, at least 5), VEMORA_BENCH_CPUS (default: the last three cores),
# VEMORA_BENCH_VERBOSE=1 (every run's seconds and peak RSS in KB first).
# The data is that of scripts/bench_cli.sh. Figures go to stdout.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
absolute() { case "$1" in /*) echo "$1" ;; *) echo "$repo/$1" ;; esac; }
build=$(absolute "${VEMORA_BUILD_DIR:-build-release}")
base_build=""
if [ -n "${VEMORA_BASE_BUILD:-}" ]; then base_build=$(absolute "$VEMORA_BASE_BUILD"); fi
pairs="${VEMORA_BENCH_PAIRS:-7}"
if [ "$pairs" -lt 5 ]; then echo "bench_ratios: at least 5 pairs" >&2; exit 2; fi
cores=$(nproc)
if [ "$cores" -lt 4 ]; then echo "bench_ratios: needs four cores or more" >&2; exit 2; fi
cpus="${VEMORA_BENCH_CPUS:-$((cores - 3))-$((cores - 1))}"
# The simulator's cores: all but the measured ones.
sim_cpus=$(python3 -c "
import sys
def cpus(text):
    out = set()
    for part in text.split(','):
        a, _, b = part.partition('-')
        out.update(range(int(a), int(b or a) + 1))
    return out
rest = sorted(set(range($cores)) - cpus('$cpus'))
print(','.join(map(str, rest)))")

build_log=$(mktemp "${TMPDIR:-/tmp}/vemora_bench_build.XXXXXX")
if [ ! -f "$build/CMakeCache.txt" ] && ! cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVEMORA_BUILD_TESTS=OFF -DVEMORA_BUILD_BENCH=ON >"$build_log" 2>&1; then
  cat "$build_log" >&2
  echo "bench_ratios: configuring $build failed" >&2
  exit 1
fi
targets="vemora_cli vemora_sim cache_floor"
if grep -q '^VEMORA_BUILD_GUI:BOOL=ON' "$build/CMakeCache.txt"; then targets="$targets vemora_gui"; fi
# shellcheck disable=SC2086
if ! cmake --build "$build" -j8 --target $targets >"$build_log" 2>&1; then
  cat "$build_log" >&2
  echo "bench_ratios: building $targets in $build failed (cache_floor needs -DVEMORA_BUILD_BENCH=ON)" >&2
  exit 1
fi
rm -f "$build_log"
cli="$build/bin/vemora_cli"
gui="$build/bin/vemora_gui"
[ -x "$gui" ] || gui=""
old_cli=""
if [ -n "$base_build" ]; then
  old_cli="$base_build/bin/vemora_cli"
  [ -x "$old_cli" ] || { echo "bench_ratios: no $old_cli" >&2; exit 1; }
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/vemora_bench_ratios.XXXXXX")
sim_pid=""
cleanup() {
  if [ -n "$sim_pid" ]; then kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/data/mpc/site/iau/lists" "$work/root" "$work/home" "$work/gui" "$work/ref"
python3 scripts/gen_bench_lines.py 100000 "$work/lines100k.txt"
head -10000 "$work/lines100k.txt" > "$work/lines10k.txt"
cp "$work/lines100k.txt" "$work/data/bench_object.txt"
cp examples/demo/mpc/site/iau/lists/ObsCodes.html "$work/data/mpc/site/iau/lists/"

taskset -c "$sim_cpus" "$build/bin/vemora_sim" --port 0 --port-file "$work/sim.port" --data "$work/data" \
  >"$work/sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 1 600); do [ -s "$work/sim.port" ] && break; sleep 0.05; done
[ -s "$work/sim.port" ] || { cat "$work/sim.log" >&2; echo "bench_ratios: vemora_sim did not start" >&2; exit 1; }
base="http://127.0.0.1:$(cat "$work/sim.port")"
export VEMORA_WAMO_URL="$base/api/wamo" VEMORA_MPC_URL="$base" VEMORA_MPC_ALT_URL="$base"
export VEMORA_ROOT="$work/root" HOME="$work/home" XDG_RUNTIME_DIR="$work/home" QT_QPA_PLATFORM=offscreen
unset WAMO_CACHE_DB WAMO_ENABLE_CACHE WAMO_DISABLE_CACHE
db="$work/root/cache/wamo_cache.sqlite"

# Fill the cache (not timed), and keep the files of a warm run for the floor.
for dir in fill ref; do mkdir -p "$work/$dir"; done
(cd "$work/fill" && "$cli" --input-file "$work/lines100k.txt" --batch-size 1000 >/dev/null 2>&1)
(cd "$work/ref" && "$cli" --input-file "$work/lines100k.txt" --cache-only >/dev/null 2>&1)

# One timed run: label, folder, then the command. Appends "label seconds rss_kb"
# to the figures file; the command's stdout is kept in the folder.
figures="$work/figures"
: > "$figures"
timed() {
  local label=$1 dir=$2; shift 2
  mkdir -p "$work/$dir"
  local start end
  start=$EPOCHREALTIME
  (cd "$work/$dir" && /usr/bin/time -f %M -o "$work/rss" taskset -c "$cpus" "$@" >"$work/$dir/stdout" 2>"$work/$dir/stderr") || {
    cat "$work/$dir/stderr" >&2; echo "bench_ratios: $label failed" >&2; exit 1; }
  end=$EPOCHREALTIME
  echo "$label $(python3 -c "print($end - $start)") $(tail -1 "$work/rss")" >> "$figures"
}
window_run() {
  (cd "$work/gui" && taskset -c "$cpus" "$gui" --input-file "$work/lines100k.txt" --run --run-report \
    --quit-after-run >"$work/gui/stdout" 2>"$work/gui/stderr") || {
    cat "$work/gui/stderr" >&2; echo "bench_ratios: vemora_gui failed" >&2; exit 1; }
  local probe
  probe=$(grep '^run_probe' "$work/gui/stdout") || { echo "bench_ratios: no run_probe line" >&2; exit 1; }
  python3 -c "
import sys
f = dict(kv.split('=') for kv in sys.argv[1].split()[1:])
print('window', float(f['engine_ms']) / 1000, f['peak_rss_kb'])
print('window_gap', float(f['max_gap_during_run_ms']) / 1000, 0)" "$probe" >> "$figures"
}

warm_batches() { timed "$1" "$2" "$3" --input-file "$work/lines100k.txt" --batch-size 1000; }
warm_one() { timed "$1" "$2" "$3" --input-file "$work/lines100k.txt" --cache-only; }
cold() { timed "$1" "$2" "$3" --input-file "$work/lines10k.txt" --batch-size 1000 --no-cache; }
floor() {
  timed floor floor "$build/bin/cache_floor" "$db" "$VEMORA_WAMO_URL" "$work/lines100k.txt" \
    "$work/ref/wamo_results.txt" "$work/ref/wamo_results_table.csv" "$work/floor"
}
peer() { timed peer peer python3 "$repo/bench/wamo_peer.py" "$VEMORA_WAMO_URL" "$work/lines10k.txt" 1000; }

for ((i = 1; i <= pairs; i++)); do
  if ((i % 2)); then first=1; else first=0; fi
  pair() { if ((first)); then "$1"; "$2"; else "$2"; "$1"; fi; }
  a() { warm_batches batches new_batches "$cli"; }; b() { warm_one one new_one "$cli"; }; pair a b
  a() { warm_one one_f new_one "$cli"; }; b() { floor; }; pair a b
  a() { cold cold new_cold "$cli"; }; b() { peer; }; pair a b
  if [ -n "$gui" ]; then
    a() { window_run; }; b() { warm_batches window_cli new_batches "$cli"; }; pair a b
  fi
  if [ -n "$old_cli" ]; then
    a() { warm_one new_w1 new_one "$cli"; }; b() { warm_one old_w1 old_one "$old_cli"; }; pair a b
    a() { warm_batches new_wb new_batches "$cli"; }; b() { warm_batches old_wb old_batches "$old_cli"; }; pair a b
    a() { cold new_c new_cold "$cli"; }; b() { cold old_c old_cold "$old_cli"; }; pair a b
  fi
done

same_files() {  # folder a, folder b
  if cmp -s "$work/$1/wamo_results.txt" "$work/$2/wamo_results.txt" &&
     cmp -s "$work/$1/wamo_results_table.csv" "$work/$2/wamo_results_table.csv"; then
    echo "identical"
  else
    echo "DIFFERENT"
  fi
}
outputs=""
if [ -n "$old_cli" ]; then
  outputs="warm in one batch: $(same_files new_one old_one); warm in batches: $(same_files new_batches old_batches); cold: $(same_files new_cold old_cold)"
fi

if [ -n "${VEMORA_BENCH_VERBOSE:-}" ]; then cat "$figures"; fi
echo "vemora speed ratios: $pairs pairs, cores $cpus (simulator on $sim_cpus), ${build#"$repo"/}${old_cli:+ against ${base_build#"$repo"/}}"
python3 - "$figures" "$outputs" <<'EOF'
import statistics
import sys

runs = {}
for line in open(sys.argv[1]):
    label, seconds, rss = line.split()
    runs.setdefault(label, []).append((float(seconds), int(rss)))


def median(values):
    return statistics.median(values)


def ratio(name, a, b, target, what):
    if a not in runs or b not in runs:
        return
    ratios = [x[0] / y[0] for x, y in zip(runs[a], runs[b])]
    aim = ""
    if target is not None:
        aim = f"; target <= {target:.2f}: {'ok' if median(ratios) <= target else 'NOT REACHED'}"
    # The best of each side too: on a busy machine the fastest run of each
    # is the one least disturbed.
    best = min(x[0] for x in runs[a]) / min(y[0] for y in runs[b])
    print(f"{name:8} {median(ratios):5.2f}x  (pairs {min(ratios):.2f}..{max(ratios):.2f}, best/best {best:.2f}; "
          f"{median([x[0] for x in runs[a]]):.3f} s / {median([y[0] for y in runs[b]]):.3f} s{aim})  {what}")


ratio("batches", "batches", "one", 1.10, "warm 100k, batches of 1000 / one batch")
ratio("floor", "one_f", "floor", 1.50, "warm 100k, one batch / cache_floor")
ratio("cold", "cold", "peer", 1.20, "cold 10k, batches of 1000 / wamo_peer.py")
ratio("window", "window", "window_cli", 1.10, "inspector engine time / vemora_cli wall, batches of 1000")
if "window_gap" in runs:
    gaps = [x[0] * 1000 for x in runs["window_gap"]]
    print(f"{'gap':8} {max(gaps):5.1f} ms longest event-loop gap of the window during its runs, median of runs "
          f"{median(gaps):.1f} ms (target < 50 ms: {'ok' if max(gaps) < 50 else 'NOT REACHED'})")
ratio("new/old", "new_w1", "old_w1", None, "warm 100k, one batch")
ratio("new/old", "new_wb", "old_wb", None, "warm 100k, batches of 1000")
ratio("new/old", "new_c", "old_c", None, "cold 10k, batches of 1000")
print("peak RSS (median MB):", ", ".join(
    f"{label} {median([r for _, r in runs[label]]) / 1024:.0f}" for label in sorted(runs)
    if label not in ("window_gap", "peer")))
if sys.argv[2]:
    print("outputs, new against old:", sys.argv[2])
EOF
