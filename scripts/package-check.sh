#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Builds the Debian package, unpacks it into a throw-away root (dpkg -x) and
# runs the unpacked vemora_cli --number "2024 PT5" against the local service
# simulator, with HOME an empty folder and no XDG or VEMORA_ROOT variables: the
# run must work, and every file it writes must be under that HOME (every
# writing system call is traced with strace where it is installed; without it
# only the unpacked root and the simulator's folder are checked for strays).
# VEMORA_PACKAGE_BUILD_DIR reuses a build folder (default build-package).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

# Absolute or relative to the repository.
build="${VEMORA_PACKAGE_BUILD_DIR:-build-package}"
case "$build" in /*) ;; *) build="$repo/$build" ;; esac
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEMORA_BUILD_TESTS=OFF \
    -DVEMORA_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j2 >/dev/null
rm -f "$build"/vemora_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/vemora_*.deb)
echo "package-check: built $deb"
dpkg-deb --field "$deb" Package Version Architecture Depends

work=$(mktemp -d "${TMPDIR:-/tmp}/vemora_package.XXXXXX")
sim_pid=""
cleanup() {
  if [ -n "$sim_pid" ] && kill -0 "$sim_pid" 2>/dev/null; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

if command -v apt-get >/dev/null; then
  # Whether Debian's archive satisfies the computed dependencies.
  apt-get install --simulate --no-install-recommends "$deb" >"$work/apt.log" 2>&1 \
    || { cat "$work/apt.log" >&2; echo "package-check: the package's dependencies do not resolve" >&2; exit 1; }
fi

root="$work/root"
dpkg -x "$deb" "$root"
cli="$root/usr/bin/vemora_cli"
[ -x "$cli" ] || { echo "package-check: the package has no usr/bin/vemora_cli" >&2; exit 1; }
MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/vemora_cli.1.gz" >/dev/null

mkdir -p "$work/sim"
"$build/bin/vemora_sim" --port 0 --port-file "$work/sim/port" --data examples/demo >"$work/sim/log" 2>&1 &
sim_pid=$!
for _ in $(seq 1 200); do
  [ -s "$work/sim/port" ] && break
  kill -0 "$sim_pid" 2>/dev/null || { cat "$work/sim/log" >&2; exit 1; }
  sleep 0.05
done
base="http://127.0.0.1:$(cat "$work/sim/port")"

home="$work/home"
mkdir -p "$home"
touch "$work/started"
run=(env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8
  VEMORA_WAMO_URL="$base/api/wamo" VEMORA_MPC_URL="$base" VEMORA_MPC_ALT_URL="$base" VEMORA_SBX_URL="$base"
  VEMORA_NEOCP_MIRROR_URL="$base" VEMORA_PROJECT_PLUTO_URL="$base"
  "$cli" --number "2024 PT5" --json-summary)
traced=0
status=0
if command -v strace >/dev/null; then
  traced=1
  (cd "$home" && strace -f -qq -o "$work/trace" \
    -e trace=open,openat,creat,mkdir,mkdirat,rename,renameat,renameat2,link,linkat,symlink,symlinkat,unlink,unlinkat,truncate \
    "${run[@]}") >"$work/out" 2>"$work/err" || status=$?
else
  echo "package-check: strace not found; checking only the unpacked root and the simulator's folder" >&2
  (cd "$home" && "${run[@]}") >"$work/out" 2>"$work/err" || status=$?
fi
cat "$work/out"
if [ "$status" -ne 0 ]; then
  cat "$work/err" >&2
  echo "package-check: the installed vemora_cli ended with status $status" >&2
  exit 1
fi
grep -q '^Found: 410$' "$work/out" || { echo "package-check: the run did not find the 410 lines" >&2; exit 1; }

failed=0
if [ "$traced" = 1 ]; then
  # Paths a call wrote to or created: write or create flags on open, or any of
  # the other calls traced; failed calls changed nothing. Relative paths are
  # under HOME, the run's working folder.
  written=$(awk '
    / = -1 / { next }
    /^[0-9]+ +(open|openat|creat)\(/ && !/O_WRONLY|O_RDWR|O_CREAT|O_TRUNC/ && !/creat\(/ { next }
    /^[0-9]+ +(open|openat|creat|mkdir|mkdirat|rename|renameat|renameat2|link|linkat|symlink|symlinkat|unlink|unlinkat|truncate)\(/ {
      line = $0
      while (match(line, /"[^"]*"/)) { print substr(line, RSTART + 1, RLENGTH - 2); line = substr(line, RSTART + RLENGTH) }
    }' "$work/trace" | sort -u)
  while IFS= read -r path; do
    [ -z "$path" ] && continue
    case "$path" in
      "$home"/*|/dev/null) ;;
      /*) echo "package-check: wrote outside HOME: $path" >&2; failed=1 ;;
      *) ;;
    esac
  done <<<"$written"
  echo "package-check: paths the run wrote or created (traced):"
  sed "s|^$home|~|" <<<"$written"
fi
strays=$(find "$root" "$work/sim" -newer "$work/started" ! -name log -print)
if [ -n "$strays" ]; then
  echo "package-check: files written beside the program:" >&2
  echo "$strays" >&2
  failed=1
fi
for f in wamo_results.txt wamo_results_table.csv .local/share/vemora/cache/wamo_cache.sqlite; do
  [ -f "$home/$f" ] || { echo "package-check: no $f under HOME" >&2; failed=1; }
done
if [ "$failed" -ne 0 ]; then exit 1; fi
echo "package-check: passed: every written path is under HOME"
