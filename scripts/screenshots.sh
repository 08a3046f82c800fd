#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Screenshots of the inspector window under a virtual X server: the default
# layout in English and German, with one panel maximised, with a file loaded
# into the input panel (and its progress window), with a message box, each menu
# open in English and German, and runs
# against vemora_sim (running, finished with its timeline window, a two-object
# table, German, runs by identifiers, what changed between two runs with the
# table filtered to it, the cache's freshness limit and its information), and the
# feature windows each shot below names (help with a
# search and its page in Chromium, a station tooltip, the stations without
# longitude, an MPEC loaded with its status line and info window, the report
# windows, a filtered table, the red footer of a discoverer mismatch, the
# update dialog), and every dialog and window of the window at the largest
# font on a 1366 x 768 screen in English and German ({en,de}_dialog_*.png).
#
# usage: scripts/screenshots.sh [output folder]   (default build/screenshots)
#        scripts/screenshots.sh --audit [output folder]   (the backward audit window)
# BUILD_DIR selects the build folder (default build). Needs xvfb-run.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$repo/build}

# scripts/screenshots.sh --audit [output folder]: the backward audit window
# against the simulator with six numbered objects, once while it checks the
# second number (audit_running.png), right after Pause (audit_paused.png) and
# once finished with its "Erster Unterschied" box (audit_finished.png, the
# whole virtual screen).
if [[ ${1:-} == --audit ]]; then
  out=${2:-$build/screenshots}
  # The audit window with its pictures; the shipped window program takes none.
  for program in vemora_backward_audit_shots vemora_cli vemora_sim; do
    [[ -x $build/bin/$program ]] || { echo "missing $build/bin/$program: build it first" >&2; exit 1; }
  done
  command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed" >&2; exit 1; }
  mkdir -p "$out"
  out=$(cd "$out" && pwd)
  work=$(mktemp -d)
  sim_pid=
  trap '[[ -n $sim_pid ]] && kill "$sim_pid" 2>/dev/null; rm -rf "$work"' EXIT
  "$build/bin/vemora_sim" --data "$repo/tests/data/audit/sim" --latest-number 6 --port-file "$work/port" \
    >"$work/sim.log" 2>&1 &
  sim_pid=$!
  for _ in $(seq 100); do [[ -s $work/port ]] && break; sleep 0.1; done
  [[ -s $work/port ]] || { echo "vemora_sim did not start: $(cat "$work/sim.log")" >&2; exit 1; }
  base=http://127.0.0.1:$(cat "$work/port")
  mkdir -p "$work/home" "$work/root"
  mkdir -m 700 "$work/run"
  env -u LOCALAPPDATA HOME="$work/home" XDG_RUNTIME_DIR="$work/run" LC_ALL=C.UTF-8 VEMORA_ROOT="$work/root" \
    VEMORA_WAMO_URL="$base/api/wamo" VEMORA_MPC_URL="$base" VEMORA_MPC_ALT_URL="$base/alt" VEMORA_SBX_URL="$base" \
    xvfb-run -a -s "-screen 0 1400x800x24" \
    "$build/bin/vemora_backward_audit_shots" --min-number 3 --timeout 10 --autostart --screenshot "$out"
  echo "screenshots in $out"
  exit 0
fi
out=${1:-$build/screenshots}
# The window with the options that load, run and take the pictures; the
# shipped vemora_gui has none of them.
gui=$build/bin/vemora_gui_shots
if [[ ! -x $gui ]]; then
  echo "missing $gui: build the vemora_gui_shots target first" >&2
  exit 1
fi
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed" >&2; exit 1; }
mkdir -p "$out"
out=$(cd "$out" && pwd)

work=$(mktemp -d)
sim_pid=""
trap 'if [ -n "$sim_pid" ]; then kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; fi; rm -rf "$work"' EXIT

# Each shot runs a private copy of the program in its own empty home: the
# program's folder is one of the layout-file locations and holds the logs, so
# a shot never sees a layout left by the user or by an earlier shot.
shoot() {
  local name=$1
  shift
  shoot_with "$name" LC_ALL=C.UTF-8 --screenshot "$out/$name.png" --startup-report "$@"
}

# shoot_with name VAR=value... -- program options (SCREEN=WxHxD picks the virtual screen)
shoot_with() {
  local name=$1
  shift
  local envs=()
  while [[ $# -gt 0 && $1 == *=* ]]; do envs+=("$1"); shift; done
  local sandbox=$work/$name
  mkdir -p "$sandbox/home" "$sandbox/cwd"
  # A sandbox may be used twice (two runs against one cache).
  mkdir -p -m 700 "$sandbox/run"
  cp "$gui" "$sandbox/vemora_gui_shots"
  (
    cd "$sandbox/cwd"
    env -u LOCALAPPDATA -u VEMORA_ROOT HOME="$sandbox/home" XDG_RUNTIME_DIR="$sandbox/run" \
      XDG_CONFIG_HOME="$sandbox/home/.config" XDG_DATA_HOME="$sandbox/home/.local/share" "${envs[@]}" \
      xvfb-run -a -s "-screen 0 ${SCREEN:-1600x1000x24}" \
      "$sandbox/vemora_gui_shots" "$@"
  )
}

shoot en_default --lang en
shoot de_default --lang de
shoot en_table_maximized --lang en --maximize output_window
shoot de_input_maximized --lang de --maximize input_window
shoot en_input_loaded --lang en --load-file "$repo/tests/data/obs80/NEOs.jl_2024PT5.txt"
# 12,000 lines: enough for the progress window to stay up for a shot.
large=$work/obs_12000.txt
line='     K24P05T ZC2024 07 31.12719204 55 34.985-63 12 30.74         19.84oW~8edSM22'
for _ in $(seq 12000); do echo "$line"; done >"$large"
shoot de_input_loaded_large --lang de --load-file "$large" --progress-screenshot "$out/de_input_progress.png"
shoot en_file_error_box --lang en --load-file "$work/no_such_file.txt" --box-screenshot "$out/en_file_error_box.png"
# Each menu of the bar opened in turn (en_menu_menu_file.png, ...).
shoot_with en_menus LC_ALL=C.UTF-8 --menu-screenshots "$out/en_menu"
shoot_with de_menus LC_ALL=de_DE.UTF-8 --menu-screenshots "$out/de_menu"

# The comprehensive help with a search, and its exported page in Chromium when installed.
shoot_with en_help LC_ALL=C.UTF-8 --help-shot "$out/en_help_search.png" --help-search winner
shoot_with de_help LC_ALL=de_DE.UTF-8 --help-shot "$out/de_help_search.png" --help-search Winner
if [[ -x /usr/bin/chromium && -s $work/en_help/reports/wamo_help.html ]]; then
  /usr/bin/chromium --headless=new --no-sandbox --disable-gpu --no-first-run --user-data-dir="$work/chromium" \
    --window-size=1280,2400 --screenshot="$out/en_help_page.png" "file://$work/en_help/reports/wamo_help.html" \
    >/dev/null 2>&1 && echo "screenshot written: $out/en_help_page.png" >&2
else
  echo "no /usr/bin/chromium or no help page: skipping en_help_page.png" >&2
fi

# Runs against the simulator on the demo data.
"$build/bin/vemora_sim" --port 0 --port-file "$work/sim.port" --data "$repo/examples/demo" >"$work/sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 1 200); do [ -s "$work/sim.port" ] && break; sleep 0.05; done
base="http://127.0.0.1:$(cat "$work/sim.port")"
wamo="VEMORA_WAMO_URL=$base/api/wamo"
# The observatory list, for station-local nights; without it a run ends in a
# warning box, which would hold the shot up.
site="VEMORA_MPC_URL=$base"
slow_wamo() {  # the next WAMO answer comes 4 s late
  python3 -c "import urllib.request as u; u.urlopen(u.Request('$base/admin/fault', b'{\"kind\": \"delay\", \"service\": \"wamo\", \"delay_ms\": 4000, \"count\": 1}', {'Content-Type': 'application/json'}))"
}
# The dialog tour: each menu entry, the control bar and table buttons, the
# timeline's saves, the start-up warning, the update box, the boxes that need
# data (with their own texts) and the longest texts, each shown at the
# largest font on the smallest screen the window is meant for; the station
# cache refresh asks the simulator.
for lang in en de; do
  locale=C.UTF-8
  [[ $lang == de ]] && locale=de_DE.UTF-8
  SCREEN=1366x768x24 shoot_with "${lang}_dialogs" "$wamo" "VEMORA_MPC_URL=$base" \
    "VEMORA_UPDATE_PAGE_URL=$base/update/download" LC_ALL=$locale \
    --lang "$lang" --font-size 20 --dialog-shots "$out/${lang}_dialog"
done
cat "$repo/examples/demo/NEOs.jl_2024PT5.txt" "$repo/examples/demo/NEOs.jl_2024BX1.txt" > "$work/two_objects.txt"
slow_wamo
shoot_with en_run "$wamo" "$site" LC_ALL=C.UTF-8 --input-file "$repo/examples/demo/NEOs.jl_2024PT5.txt" --run \
  --shot-running "$out/en_run_running.png" --shot-finished "$out/en_run_finished.png" \
  --shot-timeline "$out/en_timeline.png"
shoot_with en_two_objects "$wamo" "$site" LC_ALL=C.UTF-8 --input-file "$work/two_objects.txt" --run \
  --shot-finished "$out/en_two_objects.png"
# The report windows of a finished run: the discovery audit, the colour
# legend, the station summary, and the duplicate report after removing the
# three repeated lines.
{ cat "$repo/examples/demo/NEOs.jl_2024PT5.txt"; head -n 3 "$repo/examples/demo/NEOs.jl_2024PT5.txt"; } > "$work/with_duplicates.txt"
shoot_with en_reports "$wamo" "$site" LC_ALL=C.UTF-8 --input-file "$work/with_duplicates.txt" --run \
  --shot-feature "discovery_audit=$out/en_discovery_audit.png" --shot-feature "color_legend=$out/en_color_legend.png" \
  --shot-feature "station_summary=$out/en_station_summary.png" \
  --shot-feature "remove_input_duplicates=$out/en_duplicates_removed_box.png" \
  --shot-feature "duplicate_report=$out/en_duplicate_report.png"
shoot_with de_run "$wamo" "$site" LC_ALL=de_DE.UTF-8 --input-file "$repo/examples/demo/NEOs.jl_2024PT5.txt" --run \
  --shot-finished "$out/de_run_finished.png" --shot-timeline "$out/de_timeline.png"
# The update dialog: the state file beside the program says the grace period is
# over, so the run is refused. Closing the box opens the (local) download page,
# which BROWSER=true swallows.
mkdir -p "$work/en_update"
echo '{"update_required": true, "last_remote_date": "2026-09-01"}' >"$work/en_update/wamo_update_state.json"
shoot_with en_update "$wamo" "$site" "VEMORA_UPDATE_PAGE_URL=$base/update/download" BROWSER=true LC_ALL=C.UTF-8 \
  --screenshot "$work/en_update/window.png" --box-screenshot "$out/en_update_dialog.png" \
  --input-file "$repo/examples/demo/NEOs.jl_2024PT5.txt" --run
# A station cell's tooltip with the run's station list, and the page of
# stations without longitude the window writes into its reports folder,
# rendered by Chromium when there is one.
shoot_with en_station_views "$wamo" "VEMORA_MPC_URL=$base" LC_ALL=C.UTF-8 \
  --input-file "$repo/examples/demo/NEOs.jl_2024PT5.txt" --run --shot-station-views "$out/en_station_tooltip.png"
page=$work/en_station_views/reports/stations_without_longitude.html
if command -v chromium >/dev/null && [ -s "$page" ]; then
  chromium --headless=new --no-sandbox --disable-gpu --no-first-run --hide-scrollbars \
    --user-data-dir="$work/chromium" --window-size=1000,800 \
    --screenshot="$out/en_stations_without_longitude.png" "file://$page" >/dev/null 2>&1 ||
    echo "chromium could not render $page" >&2
fi
# An MPEC with its object data appended: the status line, then the MPEC info window.
mpec_data=$repo/tests/data/inspector/mpec_sim
"$build/bin/vemora_sim" --port 0 --port-file "$work/mpec_sim.port" --data "$mpec_data" >"$work/mpec_sim.log" 2>&1 &
mpec_sim_pid=$!
for _ in $(seq 1 200); do [ -s "$work/mpec_sim.port" ] && break; sleep 0.05; done
mpec_base="http://127.0.0.1:$(cat "$work/mpec_sim.port")"
shoot_with en_mpec "VEMORA_WAMO_URL=$mpec_base/api/wamo" "VEMORA_MPC_URL=$mpec_base" \
  "VEMORA_MPC_ALT_URL=$mpec_base/alt" "VEMORA_SBX_URL=$mpec_base" LC_ALL=C.UTF-8 --download "MPEC 2024-P99" \
  --shot-finished "$out/en_mpec_loaded.png" --shot-mpec-info "$out/en_mpec_info.png"
# The same in German: the input panel's title with the issue time and the
# number field holding the whole MPEC and object.
shoot_with de_mpec "VEMORA_WAMO_URL=$mpec_base/api/wamo" "VEMORA_MPC_URL=$mpec_base" \
  "VEMORA_MPC_ALT_URL=$mpec_base/alt" "VEMORA_SBX_URL=$mpec_base" LC_ALL=de_DE.UTF-8 --download "MPEC 2024-P99" \
  --shot-finished "$out/de_mpec_loaded.png"
kill "$mpec_sim_pid" 2>/dev/null || true
wait "$mpec_sim_pid" 2>/dev/null || true
# The table filtered to the winners, the mode coming from the layout file, with its footer.
mkdir -p "$work/en_filtered/home/.wamo"
echo '{"table_filter_mode": "winner", "problem_rows_only": false}' \
  >"$work/en_filtered/home/.wamo/vemora_gui_layout.json"
shoot_with en_filtered "$wamo" "$site" LC_ALL=C.UTF-8 --input-file "$repo/examples/demo/NEOs.jl_2024PT5.txt" --run \
  --shot-finished "$out/en_filtered_table.png"
# A run by identifiers: a trkSub with its station, a submission ID (its
# published, pending, queued and ITF lines) and an obs80 line, with the
# table at its last columns (MPC status, identifier, its kind, obsID). None
# names a record another names too: that would end the run in a box.
cat >"$work/identifiers.txt" <<'IDS'
5T0D452 703
2025-11-13T20:31:07.318_0000Vm0a
     K24P05T ZC2024 07 31.12719204 55 34.985-63 12 30.74         19.84oW~8edSM22
IDS
shoot_with en_identifiers "$wamo" "$site" LC_ALL=C.UTF-8 --input-file "$work/identifiers.txt" --run --table-scrolled-right \
  --shot-finished "$out/en_identifiers.png"
shoot_with de_identifiers "$wamo" "$site" LC_ALL=de_DE.UTF-8 --input-file "$work/identifiers.txt" --run --table-scrolled-right \
  --shot-finished "$out/de_identifiers.png"
# What changed since the last check: the demo submission asked on the day
# after its observations, its pending lines published a day later (the
# simulator's status clock), asked again with a freshness limit of 0; the
# second run of each language is pictured, with the changed lines marked.
for lang in en de; do
  mkdir -p "$work/${lang}_changed/home/.wamo"
  echo '{"wamo_cache_max_age_hours": 0}' >"$work/${lang}_changed/home/.wamo/vemora_gui_layout.json"
done
locale_of() { [[ $1 == de ]] && echo de_DE.UTF-8 || echo C.UTF-8; }
for lang in en de; do
  shoot_with "${lang}_changed" "$wamo" "$site" VEMORA_NOW=2025-11-14T08:00:00Z LC_ALL=$(locale_of $lang) \
    --input-file "$repo/examples/demo/D29_2025-11-13_submission.txt" --run --quit-after-run
done
python3 -c "import urllib.request as u; u.urlopen(u.Request('$base/admin/clock', b'{\"advance_hours\": 24}', {'Content-Type': 'application/json'}))"
# The English window shows the rows that changed alone (the filter from the
# layout files the first run left); the German one shows every row.
find "$work/en_changed" -name vemora_gui_layout.json -exec python3 -c '
import json, sys
for path in sys.argv[1:]:
    layout = json.load(open(path))
    layout.update({"table_filter_mode": "changed", "problem_rows_only": False})
    json.dump(layout, open(path, "w"))' {} +
for lang in en de; do
  shoot_with "${lang}_changed" "$wamo" "$site" VEMORA_NOW=2025-11-15T09:00:00Z LC_ALL=$(locale_of $lang) \
    --input-file "$repo/examples/demo/D29_2025-11-13_submission.txt" --run --table-scrolled-right \
    --shot-finished "$out/${lang}_changed.png"
done
# The freshness limit's box and the cache information with its final, fresh
# and stale entries and the size of the history.
for lang in en de; do
  shoot_with "${lang}_changed" "$wamo" "$site" VEMORA_NOW=2025-11-15T09:00:00Z LC_ALL=$(locale_of $lang) \
    --input-file "$repo/examples/demo/D29_2025-11-13_submission.txt" --run \
    --shot-feature "cache_max_age=$out/${lang}_cache_max_age_box.png" --shot-feature "cache_info=$out/${lang}_cache_info_box.png"
done
kill "$sim_pid" 2>/dev/null || true
wait "$sim_pid" 2>/dev/null || true

# The red footer: the page of object 2002 credits F51, WAMO's winner observed from 703.
rm -f "$work/sim.port"
"$build/bin/vemora_sim" --port 0 --port-file "$work/sim.port" --data "$repo/tests/data/compare/sim" >"$work/sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 1 200); do [ -s "$work/sim.port" ] && break; sleep 0.05; done
base="http://127.0.0.1:$(cat "$work/sim.port")"
shoot_with en_discoverer "VEMORA_WAMO_URL=$base/api/wamo" "VEMORA_MPC_URL=$base" "VEMORA_MPC_ALT_URL=$base/alt" \
  "VEMORA_SBX_URL=$base" LC_ALL=C.UTF-8 --download 2002 --shot-finished "$out/en_discoverer_footer.png"
echo "screenshots in $out"
