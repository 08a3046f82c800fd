#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Rewrites includes of engine headers from the flat engine/ folder to the
# subsystem folders (engine/obs80.h -> engine/formats/obs80.h). Running it
# twice changes nothing, so it can follow any merge of older branches.
# Usage: scripts/update_engine_includes.sh [file-or-folder...]
#   (no arguments: every C++ source of the repository)
set -euo pipefail

# Header name (without .h) and its subsystem folder.
mapping='
ades formats
ades_fields formats
designation formats
elongation_memory formats
geometry formats
obs80 formats
obs80_scan formats
cache_json_reader cache
packed_text cache
response_cache cache
sqlite cache
match_decode wamo
match_row wamo
progress wamo
wamo_client wamo
wamo_id wamo
wamo_text wamo
discovery discovery
discovery_detail discovery
loser_distance discovery
nights discovery
workflow run
writers run
'

script=""
while read -r name folder; do
  [ -n "$name" ] || continue
  script+="s#\"engine/${name}\\.h\"#\"engine/${folder}/${name}.h\"#g;"
done <<<"$mapping"

if [ "$#" -eq 0 ]; then
  cd "$(dirname "$0")/.."
  set -- base net engine sources cli compare audit sim inspector timeline tests bench fuzz examples
fi
for target in "$@"; do
  if [ ! -e "$target" ]; then
    echo "update_engine_includes: no such file or folder: $target" >&2
    exit 1
  fi
done
find "$@" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cc' -o -name '*.cpp' \) -print0 |
  xargs -0 -r grep -l '"engine/' -- |
  while IFS= read -r file; do
    sed -i -e "$script" "$file"
  done
