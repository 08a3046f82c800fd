#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The main job on the bundled demo data: builds vemora_cli and vemora_sim
# (Release, in build-release/), starts the local service simulator on a free
# loopback port, points every service address at it, analyses the 410
# observations of 2024 PT5 and shows the summary and the discovery winner.
# Nothing leaves 127.0.0.1; the program root (cache, reports) is a temp folder.
#
# scripts/demo.sh --gui opens the inspector window instead (build/, or
# VEMORA_BUILD_DIR): type 2024 PT5, press Download or paste lines and press
# Run WAMO; closing the window stops the simulator.
#
# scripts/demo.sh --ids asks by identifier instead: the simulator's
# acknowledgement message of its demo submission (obsIDs, each with its
# state: published, pending, queued, in the ITF), then a file mixing a
# trkSub with its station, an obsID, a submission block ID and an obs80 line.
#
# scripts/demo.sh --changes shows a pending line becoming published: the
# demo submission is checked, the simulator's status clock moves on a day,
# a check within the cache's freshness limit still says pending (from the
# cache), and one after it asks again and names what moved. vemora_cli's
# clock is pinned (VEMORA_NOW) so the hours pass without waiting.
set -euo pipefail
gui=0
ids=0
changes=0
case "${1:-}" in
  "") ;;
  --gui) gui=1 ;;
  --ids) ids=1 ;;
  --changes) changes=1 ;;
  *) echo "demo: unknown option ${1}; use --gui, --ids or --changes" >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."
repo=$(pwd)
scripts/setup.sh

# VEMORA_BUILD_DIR reuses an existing build folder as it is configured;
# absolute or relative to the repository. The build's output is shown only
# when it fails, so the demo's own lines stand alone.
if [ "$gui" = 1 ]; then
  build="${VEMORA_BUILD_DIR:-build}"
  configure=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEMORA_BUILD_BENCH=OFF)
  targets=(vemora_gui vemora_sim)
else
  build="${VEMORA_BUILD_DIR:-build-release}"
  configure=(-DCMAKE_BUILD_TYPE=Release -DVEMORA_BUILD_GUI=OFF -DVEMORA_BUILD_TESTS=OFF -DVEMORA_BUILD_BENCH=OFF)
  targets=(vemora_cli vemora_sim)
fi
case "$build" in /*) ;; *) build="$repo/$build" ;; esac
build_log=$(mktemp "${TMPDIR:-/tmp}/vemora_demo_build.XXXXXX")
if [ ! -f "$build/CMakeCache.txt" ] && ! cmake -S . -B "$build" -G Ninja "${configure[@]}" >"$build_log" 2>&1; then
  cat "$build_log" >&2
  echo "demo: configuring $build failed" >&2
  exit 1
fi
echo "demo: building ${targets[*]} in $build"
if ! cmake --build "$build" -j2 --target "${targets[@]}" >"$build_log" 2>&1; then
  cat "$build_log" >&2
  echo "demo: building ${targets[*]} in $build failed" >&2
  exit 1
fi
rm -f "$build_log"

work=$(mktemp -d "${TMPDIR:-/tmp}/vemora_demo.XXXXXX")
sim_pid=""
cleanup() {
  if [ -n "$sim_pid" ] && kill -0 "$sim_pid" 2>/dev/null; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT

"$build/bin/vemora_sim" --port 0 --port-file "$work/sim.port" --data examples/demo >"$work/sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 1 200); do
  [ -s "$work/sim.port" ] && break
  kill -0 "$sim_pid" 2>/dev/null || { cat "$work/sim.log" >&2; exit 1; }
  sleep 0.05
done
port=$(cat "$work/sim.port")
base="http://127.0.0.1:$port"
echo "demo: vemora_sim on $base (log: $work/sim.log)"

# Every address one the simulator answers, the update check's version file included.
eval "$(scripts/sim_addresses.sh "$base")"
export VEMORA_ROOT="$work/root"
unset WAMO_CACHE_DB WAMO_ENABLE_CACHE WAMO_DISABLE_CACHE
mkdir -p "$VEMORA_ROOT"

if [ "$gui" = 1 ]; then
  echo "demo: opening the inspector; type 2024 PT5 and press Download (or paste lines and press Run WAMO)"
  echo "demo: examples/demo/NEOs.jl_2024PT5.txt holds the object's 410 lines"
  # Its own home, so the layout and the single-instance lock stay in the demo folder.
  mkdir -p "$work/home"
  HOME="$work/home" "$build/bin/vemora_gui" || true
  exit 0
fi

out="$work/out"
mkdir -p "$out"
if [ "$ids" = 1 ]; then
  submission="2025-11-13T20:31:07.318_0000Vm0a"
  curl -sf "$base/ack/$submission.eml" -o "$out/ack.eml"
  echo "demo: the MPC's acknowledgement of submission $submission: $out/ack.eml"
  echo "demo: vemora_cli --ids ack.eml"
  echo
  (cd "$out" && "$build/bin/vemora_cli" --ids ack.eml)
  echo
  echo "demo: where the observations stand (the detail file's category field):"
  cut -f2 "$out/wamo_results.txt" | sort | uniq -c
  cat >"$out/ids.txt" <<'IDS'
# the MPC's WAMO tutorial: a trkSub with its station, an obsID, a submission block ID, an obs80 line
5T0D452 703
JueAhg010000566w0100000Tf, 2005-10-10T11:25:48.001_0000566w_01
29149         C2005 10 10.39002 02 57 12.16 +09 01 47.3          16.5 Vro5016703
5T0D452 7030
IDS
  echo
  echo "demo: vemora_cli --ids ids.txt (four identifiers, one line that is none)"
  echo
  (cd "$out" && "$build/bin/vemora_cli" --ids ids.txt)
  echo
  echo "demo: detail file: $out/wamo_results.txt"
  exit 0
fi
if [ "$changes" = 1 ]; then
  cp examples/demo/D29_2025-11-13_submission.txt "$out/d29.txt"
  check() {
    echo "demo: VEMORA_NOW=$1 vemora_cli --input-file d29.txt --changes   # $2"
    (cd "$out" && VEMORA_NOW="$1" "$build/bin/vemora_cli" --input-file d29.txt --changes --quiet)
    echo "demo: where the observations stand (WAMO's sentences, obsIDs left out):"
    cut -f2 "$out/wamo_results.txt" | sed -E "s/^\([A-Za-z0-9]+\) //; s/^The obsID '[^']*' is/is/" | sort | uniq -c
    echo
  }
  check 2025-11-14T08:00:00Z "the first check, the morning after"
  echo "demo: the simulated MPC moves on a day: POST $base/admin/clock {\"advance_hours\": 24}"
  curl -sf -X POST -d '{"advance_hours": 24}' "$base/admin/clock" >/dev/null
  echo
  check 2025-11-14T14:00:00Z "6 hours later: the pending answers are still fresh, served by the cache"
  check 2025-11-14T21:05:00Z "13 hours later: past the 12-hour limit, asked again"
  echo "demo: detail file: $out/wamo_results.txt"
  exit 0
fi
# The simulator serves the MPC object page and observation download of 2024 PT5.
source_args=(--number "2024 PT5")
echo "demo: vemora_cli --number \"2024 PT5\""
echo
status=0
(cd "$out" && "$build/bin/vemora_cli" "${source_args[@]}" --batch-size 100 --json-summary) \
  >"$work/cli.out" 2>"$work/cli.err" || status=$?
if [ "$status" -ne 0 ]; then
  cat "$work/cli.err" >&2
  echo "demo: loading by number failed (status $status); reading the observation file of 2024 PT5 instead"
  source_args=(--input-file "$repo/examples/demo/NEOs.jl_2024PT5.txt")
  (cd "$out" && "$build/bin/vemora_cli" "${source_args[@]}" --batch-size 100 --json-summary) \
    >"$work/cli.out" 2>"$work/cli.err"
fi
cat "$work/cli.out"
cat "$work/cli.err" >&2

echo
echo "demo: winner row (CSV):"
head -1 "$out/wamo_results_table.csv"
awk -F, 'NR > 1 && $11 == "1"' "$out/wamo_results_table.csv"
echo
echo "demo: detail file: $out/wamo_results.txt"
echo "demo: CSV table:   $out/wamo_results_table.csv"
echo "demo: cache and reports under $VEMORA_ROOT"
