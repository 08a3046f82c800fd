#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Fails when a file of an engine subsystem includes a header of a subsystem
# it may not use. The libraries' links catch calls upwards; this also catches
# includes of inline code and types, which no linker sees.
# Usage: scripts/check_engine_layers.sh
set -euo pipefail
cd "$(dirname "$0")/.."

# Subsystem and the engine subsystems it may include (besides itself).
allowed='
formats
cache
rows formats
wamo rows formats cache
stations cache
discovery stations rows formats
run discovery stations wamo rows formats cache
'

status=0
while read -r folder uses; do
  [ -n "$folder" ] || continue
  [ -d "engine/$folder" ] || { echo "check_engine_layers: no folder engine/$folder" >&2; exit 1; }
  while IFS= read -r hit; do
    file=${hit%%:*}
    target=$(sed -n 's#.*"engine/\([a-z_]*\)/.*#\1#p' <<<"$hit")
    if [ "$target" != "$folder" ] && [[ " $uses " != *" $target "* ]]; then
      echo "check_engine_layers: $file includes engine/$target/, which engine/$folder/ may not use" >&2
      status=1
    fi
  done < <(grep -rHo '#include "engine/[a-z_]*/[a-z_0-9]*\.h"' "engine/$folder" || true)
done <<<"$allowed"
# Every header lives in a subsystem folder.
if stray=$(find engine -maxdepth 1 -name '*.h' -o -maxdepth 1 -name '*.cc' | grep .); then
  echo "check_engine_layers: files outside the subsystem folders: $stray" >&2
  status=1
fi
exit $status
