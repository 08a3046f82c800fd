#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Starts the local service simulator with the demo data, for people and for the
# demo. Extra arguments go to vemora_sim (for example --port 8765 or
# --port-file FILE). Builds vemora_sim first when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

bin="${VEMORA_BIN_DIR:-build/bin}/vemora_sim"
if [ ! -x "$bin" ]; then
  cmake -S . -B build -G Ninja >/dev/null
  cmake --build build -j2 --target vemora_sim
fi

data="${VEMORA_SIM_DATA:-examples/demo}"
echo "vemora_sim: data from $data; point clients at it with"
echo "  export VEMORA_WAMO_URL=http://127.0.0.1:<port>/api/wamo"
exec "$bin" --data "$data" "$@"
