#!/usr/bin/env bash
# Screenshots of the inspector window under a virtual X server: the default
# layout in English and German, with one panel maximised, with a file loaded
# into the input panel (and its progress window), and with a message box.
#
# usage: scripts/screenshots.sh [output folder]   (default build/screenshots)
# BUILD_DIR selects the build folder (default build). Needs xvfb-run.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$repo/build}
out=${1:-$build/screenshots}
gui=$build/bin/vemora_gui
if [[ ! -x $gui ]]; then
  echo "missing $gui: build the vemora_gui target first" >&2
  exit 1
fi
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed" >&2; exit 1; }
mkdir -p "$out"
out=$(cd "$out" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each shot runs a private copy of the program in its own empty home: the
# program's folder is one of the layout-file locations and holds the logs, so
# a shot never sees a layout left by the user or by an earlier shot.
shoot() {
  local name=$1
  shift
  local sandbox=$work/$name
  mkdir -p "$sandbox/home" "$sandbox/cwd"
  mkdir -m 700 "$sandbox/run"
  cp "$gui" "$sandbox/vemora_gui"
  (
    cd "$sandbox/cwd"
    env -u LOCALAPPDATA -u VEMORA_ROOT HOME="$sandbox/home" XDG_RUNTIME_DIR="$sandbox/run" \
      XDG_CONFIG_HOME="$sandbox/home/.config" XDG_DATA_HOME="$sandbox/home/.local/share" LC_ALL=C.UTF-8 \
      xvfb-run -a -s "-screen 0 1600x1000x24" \
      "$sandbox/vemora_gui" --screenshot "$out/$name.png" --startup-report "$@"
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
echo "screenshots in $out"
