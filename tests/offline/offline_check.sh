#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The first and the last step of a ctest run under the offline guard
# (offline_guard.cc): `--start FOLDER GUARD` empties the folder the guard
# writes to and makes sure the guard is built; `--finish FOLDER` fails the run
# when any process of it tried to reach beyond loopback, and says which test
# tried what.
set -euo pipefail
case "${1:-}" in
  --start)
    folder=$2 guard=$3
    if [ ! -f "$guard" ]; then
      echo "offline guard: $guard is not built; build the tree before running its tests" >&2
      exit 1
    fi
    rm -rf "$folder"
    mkdir -p "$folder"
    ;;
  --finish)
    folder=$2
    shopt -s nullglob
    logs=("$folder"/*.log)
    if [ "${#logs[@]}" -gt 0 ]; then
      echo "offline guard: tests tried to reach beyond loopback (every attempt was refused):" >&2
      # Records are "what<TAB>process<TAB>test": grouped by test, then by what
      # was tried and the program that tried it.
      awk -F '\t' '{ program = $2; sub(/ .*/, "", program); print $3 "\t" $1 "\t" program }' "${logs[@]}" |
        sort | uniq -c | awk -F '\t' '
          {
            times = $1 + 0; test = $1; sub(/^ *[0-9]+ /, "", test)
            if (test != last) { last = test; print "  " test }
            print "    " $2 " (by " $3 ", " times "x)"
          }' >&2
      exit 1
    fi
    rm -rf "$folder"
    ;;
  *)
    echo "usage: $0 --start FOLDER GUARD | --finish FOLDER" >&2
    exit 2
    ;;
esac
