#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The README's pictures from a normal run of the demo: vemora_sim serves
# examples/demo on 127.0.0.1, vemora_cli draws the timeline of 2024 PT5
# (docs/timeline_2024PT5.png, the SVG rendered by headless Chromium), and the
# inspector runs the same object under a virtual X server and saves its
# timeline window (docs/timeline_inspector_2024PT5.png) and its station
# summary window (docs/station_summary_inspector_2024PT5.png).
#
# usage: scripts/docs-pictures.sh [--svg-only] [output folder]   (default docs/)
# BUILD_DIR selects the build folder (default build). The window pictures
# need vemora_gui_shots (the inspector with the options that take pictures,
# as scripts/screenshots.sh uses it) and xvfb-run; --svg-only leaves them as
# they are. DOCS_LANG=de draws the window pictures in German (to look at;
# the README's are English).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$repo/build}
svg_only=0
if [[ ${1:-} == --svg-only ]]; then
  svg_only=1
  shift
fi
out=${1:-$repo/docs}
chromium=$(command -v chromium || true)
[[ -n $chromium ]] || { echo "docs-pictures: chromium is not installed" >&2; exit 1; }
for program in vemora_cli vemora_sim; do
  [[ -x $build/bin/$program ]] || { echo "docs-pictures: missing $build/bin/$program: build it first" >&2; exit 1; }
done
if [[ $svg_only == 0 ]]; then
  [[ -x $build/bin/vemora_gui_shots ]] || {
    echo "docs-pictures: missing $build/bin/vemora_gui_shots: build it (or pass --svg-only)" >&2
    exit 1
  }
  command -v xvfb-run >/dev/null || { echo "docs-pictures: xvfb-run is not installed (or pass --svg-only)" >&2; exit 1; }
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/vemora_docs_pictures.XXXXXX")
sim_pid=""
cleanup() {
  if [[ -n $sim_pid ]]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

"$build/bin/vemora_sim" --port 0 --port-file "$work/sim.port" --data "$repo/examples/demo" >"$work/sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 1 200); do
  [[ -s $work/sim.port ]] && break
  kill -0 "$sim_pid" 2>/dev/null || { cat "$work/sim.log" >&2; exit 1; }
  sleep 0.05
done
[[ -s $work/sim.port ]] || { echo "docs-pictures: vemora_sim did not start" >&2; exit 1; }
base="http://127.0.0.1:$(cat "$work/sim.port")"
services=(VEMORA_WAMO_URL="$base/api/wamo" VEMORA_MPC_URL="$base" VEMORA_MPC_ALT_URL="$base" VEMORA_SBX_URL="$base"
  VEMORA_NEOCP_MIRROR_URL="$base" VEMORA_PROJECT_PLUTO_URL="$base" VEMORA_UPDATE_INFO_URL="$base"
  VEMORA_UPDATE_PAGE_URL="$base")

# The command line's picture, at the size the document asks for.
mkdir -p "$work/cli/root"
(cd "$work/cli" && env -u WAMO_CACHE_DB -u WAMO_ENABLE_CACHE -u WAMO_DISABLE_CACHE "${services[@]}" \
  VEMORA_ROOT="$work/cli/root" "$build/bin/vemora_cli" --number "2024 PT5" --timeline pt5.svg >cli.out 2>cli.err) || {
  cat "$work/cli/cli.err" >&2
  echo "docs-pictures: vemora_cli failed" >&2
  exit 1
}
read -r width height < <(sed -n 's/^<svg [^>]* width="\([0-9.]*\)" height="\([0-9.]*\)".*/\1 \2/p' "$work/cli/pt5.svg" | head -1)
[[ -n ${width:-} && -n ${height:-} ]] || { echo "docs-pictures: no size in the SVG" >&2; exit 1; }
width=${width%.*}
height=$(( ${height%.*} + 1 ))
browser=(--headless --disable-gpu --no-first-run --disable-background-networking --disable-component-update
  --disable-sync --hide-scrollbars --user-data-dir="$work/chromium")
# Chromium refuses to start as root with its sandbox on.
[[ $(id -u) == 0 ]] && browser+=(--no-sandbox)
"$chromium" "${browser[@]}" --window-size="$width,$height" --screenshot="$out/timeline_2024PT5.png" \
  "file://$work/cli/pt5.svg" >"$work/chromium.log" 2>&1 || {
  cat "$work/chromium.log" >&2
  echo "docs-pictures: chromium could not render the timeline" >&2
  exit 1
}
echo "docs-pictures: $out/timeline_2024PT5.png (${width}x$height)"

[[ $svg_only == 1 ]] && exit 0

# The window's pictures: the inspector runs the demo's file against the same
# simulator from a private copy in an empty home, as scripts/screenshots.sh
# does, once per picture. The screen is tall enough for the whole timeline
# with its decisive window and delays; the windows draw on it, not on Qt's
# offscreen platform a test shell may have chosen.
lang=${DOCS_LANG:-en}
locale=C.UTF-8
[[ $lang == de ]] && locale=de_DE.UTF-8
suffix=""
[[ $lang == en ]] || suffix="_$lang"
shoot() {
  local name=$1
  shift
  local sandbox=$work/$name
  mkdir -p "$sandbox/home" "$sandbox/cwd"
  mkdir -m 700 "$sandbox/run"
  cp "$build/bin/vemora_gui_shots" "$sandbox/vemora_gui_shots"
  (
    cd "$sandbox/cwd"
    env -u QT_QPA_PLATFORM -u LOCALAPPDATA -u VEMORA_ROOT -u WAMO_CACHE_DB -u WAMO_ENABLE_CACHE -u WAMO_DISABLE_CACHE \
      HOME="$sandbox/home" XDG_RUNTIME_DIR="$sandbox/run" XDG_CONFIG_HOME="$sandbox/home/.config" \
      XDG_DATA_HOME="$sandbox/home/.local/share" LC_ALL=$locale "${services[@]}" \
      xvfb-run -a -s "-screen 0 1600x1400x24" \
      "$sandbox/vemora_gui_shots" --input-file "$repo/examples/demo/NEOs.jl_2024PT5.txt" --run "$@" \
      >"$work/$name.log" 2>&1
  ) || true
}
shoot timeline --shot-timeline "$work/timeline.png"
[[ -s $work/timeline.png ]] || { cat "$work/timeline.log" >&2; echo "docs-pictures: the window saved no timeline" >&2; exit 1; }
cp "$work/timeline.png" "$out/timeline_inspector_2024PT5$suffix.png"
echo "docs-pictures: $out/timeline_inspector_2024PT5$suffix.png"
shoot summary --shot-feature "station_summary=$work/summary.png"
[[ -s $work/summary.png ]] || { cat "$work/summary.log" >&2; echo "docs-pictures: the window saved no station summary" >&2; exit 1; }
cp "$work/summary.png" "$out/station_summary_inspector_2024PT5$suffix.png"
echo "docs-pictures: $out/station_summary_inspector_2024PT5$suffix.png"
