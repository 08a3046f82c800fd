#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Prints the export lines that point every outside service of the programs at
# one vemora_sim, for `eval "$(scripts/sim_addresses.sh http://127.0.0.1:PORT)"`.
# Each address is one the simulator answers: the update check reads the
# version file, not the simulator's root.
# Usage: scripts/sim_addresses.sh BASE_URL
set -euo pipefail
if [ "$#" -ne 1 ] || [ -z "$1" ]; then
  echo "usage: scripts/sim_addresses.sh BASE_URL" >&2
  exit 2
fi
base="${1%/}"
cat <<END
export VEMORA_WAMO_URL='$base/api/wamo'
export VEMORA_MPC_URL='$base'
export VEMORA_MPC_ALT_URL='$base/alt'
export VEMORA_SBX_URL='$base'
export VEMORA_NEOCP_MIRROR_URL='$base/neocp-mirror'
export VEMORA_PROJECT_PLUTO_URL='$base/projectpluto'
export VEMORA_UPDATE_INFO_URL='$base/update/version.txt'
export VEMORA_UPDATE_PAGE_URL='$base/update/download'
END
