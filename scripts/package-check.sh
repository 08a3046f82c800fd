#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Builds the Debian packages (vemora, vemora-gui, python3-vemora) with Debian's
# build flags and checks them as Debian would take them:
#   - lintian on every package: any error or warning fails unless
#     packaging/debian/lintian-overrides names its tag with a reason;
#   - vemora and python3-vemora need no Qt: neither their Depends nor anything
#     they pull in is a Qt package (vemora-gui's are, as a check of the check);
#     python3-vemora depends on Debian's Python 3.11 and not on vemora;
#   - apt resolves every package's dependencies from the archive;
#   - dpkg installs vemora alone into a clean root (dpkg --root, its own
#     database), where the audit runs headless and says where its window is,
#     then vemora-gui and python3-vemora beside it, and removes them all
#     without leftovers;
#   - the installed vemora_cli --number "2024 PT5" runs against the local
#     service simulator, and so does vemora.check on the demo's 2024 PT5 file
#     from the installed module, imported by Debian's /usr/bin/python3 with
#     PYTHONPATH into the root; each with HOME an empty folder of its own and
#     no XDG or VEMORA_ROOT variables: the run must work, and every file it
#     writes must be under that HOME (every writing system call is traced
#     with strace where it is installed; without it only the root and the
#     simulator's folder are checked for strays).
# VEMORA_PACKAGE_BUILD_DIR reuses a build folder (default build-package).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
scripts/setup.sh lintian

# Absolute or relative to the repository.
build="${VEMORA_PACKAGE_BUILD_DIR:-build-package}"
case "$build" in /*) ;; *) build="$repo/$build" ;; esac
if [ ! -f "$build/CMakeCache.txt" ]; then
  # The flags Debian's own builds use, hardening included.
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEMORA_BUILD_TESTS=OFF -DVEMORA_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    -DCMAKE_MODULE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
fi
cmake --build "$build" -j2 >/dev/null
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
cli_deb=$(ls "$build"/vemora_*.deb)
gui_deb=$(ls "$build"/vemora-gui_*.deb 2>/dev/null || true)
py_deb=$(ls "$build"/python3-vemora_*.deb 2>/dev/null || true)
debs=("$cli_deb")
[ -n "$gui_deb" ] && debs+=("$gui_deb")
[ -n "$py_deb" ] && debs+=("$py_deb")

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
fail() {
  echo "package-check: $*" >&2
  exit 1
}

for deb in "${debs[@]}"; do
  echo "package-check: built $(basename "$deb")"
  dpkg-deb --field "$deb" Package Version Architecture Section Priority Maintainer Depends | sed 's/^/  /'
done

# Lintian. Accepted tags: "tag" or "package: tag", comments and blank lines
# skipped.
overrides=packaging/debian/lintian-overrides
accepted=$(sed -e 's/#.*//' -e 's/[[:space:]]*$//' -e '/^$/d' "$overrides")
lintian --fail-on none "${debs[@]}" >"$work/lintian" 2>&1 || fail "lintian did not run: $(cat "$work/lintian")"
unexplained=0
while IFS= read -r line; do
  case "$line" in E:*|W:*) ;; *) continue ;; esac
  # "W: vemora: some-tag [context]"
  package=$(awk '{print $2}' <<<"$line" | tr -d :)
  tag=$(awk '{print $3}' <<<"$line")
  if grep -qxF -e "$tag" -e "$package: $tag" <<<"$accepted"; then
    echo "package-check: lintian (explained in $overrides): $line"
  else
    echo "package-check: lintian: $line" >&2
    unexplained=1
  fi
done <"$work/lintian"
[ "$unexplained" = 0 ] || fail "lintian reports errors or warnings that $overrides does not explain"
echo "package-check: lintian: no unexplained error or warning"

# The archive's metadata, which the checks below read: a machine whose lists
# were cleaned away (container images often are) fetches them once.
if ! compgen -G "/var/lib/apt/lists/*_Packages*" >/dev/null; then
  echo "package-check: no package lists; running apt-get update" >&2
  if [ "$(id -u)" -ne 0 ]; then sudo apt-get update -qq >/dev/null; else apt-get update -qq >/dev/null; fi
fi

# Qt: the closure of a package's dependencies, as the archive's metadata has it.
dependency_closure() {
  local deps
  deps=$(dpkg-deb --field "$1" Depends | sed -e 's/([^)]*)//g' -e 's/|/,/g' -e 's/,/ /g')
  # vemora-gui's own vemora is not in the archive; its Depends are vemora's.
  deps=$(tr ' ' '\n' <<<"$deps" | grep -vx -e vemora -e '' | tr '\n' ' ')
  # shellcheck disable=SC2086
  apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces \
    --no-enhances $deps 2>/dev/null | grep -v '^ ' | sort -u
}
qt_in() { grep -E '^(libqt6|qt6-)' || true; }
cli_qt=$(dependency_closure "$cli_deb" | qt_in)
[ -z "$cli_qt" ] || fail "vemora pulls in Qt: $(tr '\n' ' ' <<<"$cli_qt")"
echo "package-check: vemora pulls in no Qt package ($(dependency_closure "$cli_deb" | wc -l) packages in its dependency closure)"
if [ -n "$gui_deb" ]; then
  [ -n "$(dependency_closure "$gui_deb" | qt_in)" ] || fail "vemora-gui's dependency closure shows no Qt: the check is blind"
fi
if [ -n "$py_deb" ]; then
  py_qt=$(dependency_closure "$py_deb" | qt_in)
  [ -z "$py_qt" ] || fail "python3-vemora pulls in Qt: $(tr '\n' ' ' <<<"$py_qt")"
  py_depends=$(dpkg-deb --field "$py_deb" Depends)
  [[ "$py_depends" == "python3 (>= 3.11), python3 (<< 3.12), "* ]] \
    || fail "python3-vemora does not depend on Python 3.11 first: $py_depends"
  ! tr ',' '\n' <<<"$py_depends" | grep -qE '^ *vemora( |$)' || fail "python3-vemora depends on vemora: $py_depends"
  [ "$(dpkg-deb --field "$py_deb" Suggests)" = python3-pandas ] || fail "python3-vemora does not suggest python3-pandas"
  echo "package-check: python3-vemora pulls in no Qt package and needs Python 3.11, not vemora"
fi

if command -v apt-get >/dev/null; then
  apt-get install --simulate --no-install-recommends "${debs[@]}" >"$work/apt.log" 2>&1 \
    || { cat "$work/apt.log" >&2; fail "the packages' dependencies do not resolve"; }
fi

# A clean root with its own dpkg database. The host's libraries serve the
# programs (apt checked above that the archive has them), so their
# dependencies are not installed into the root.
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers" "$root/var/log"
touch "$root/var/lib/dpkg/status"
in_root() { dpkg --root="$root" --log="$root/var/log/dpkg.log" --force-depends "$@" >>"$work/dpkg.log" 2>&1; }
in_root -i "$cli_deb" || { cat "$work/dpkg.log" >&2; fail "dpkg could not install vemora"; }
find "$root" -name '*qt*' -o -name 'vemora_gui*' | grep -q . && fail "vemora installed Qt or window files"
audit_status=0
audit_err=$(env -i PATH=/usr/bin:/bin HOME="$work" "$root/usr/bin/vemora_backward_audit_gui" --start-number 5 2>&1) \
  || audit_status=$?
[ "$audit_status" = 2 ] && grep -qF "vemora_backward_audit_window (package vemora-gui)" <<<"$audit_err" \
  || fail "vemora's audit without its window did not say where the window is (status $audit_status): $audit_err"
echo "package-check: vemora installs alone; its audit without --headless points to vemora-gui"
if [ -n "$gui_deb" ]; then
  in_root -i "$gui_deb" || { cat "$work/dpkg.log" >&2; fail "dpkg could not install vemora-gui beside vemora"; }
fi
if [ -n "$py_deb" ]; then
  in_root -i "$py_deb" || { cat "$work/dpkg.log" >&2; fail "dpkg could not install python3-vemora"; }
fi
dpkg --root="$root" -l 'vemora*' 'python3-vemora' 2>/dev/null | sed -n 's/^ii  /  installed: /p' || true

cli="$root/usr/bin/vemora_cli"
[ -x "$cli" ] || fail "the package has no usr/bin/vemora_cli"
for page in "$root"/usr/share/man/man1/*.1.gz; do
  MANWIDTH=80 man --warnings -l "$page" >/dev/null
done

mkdir -p "$work/sim"
"$build/bin/vemora_sim" --port 0 --port-file "$work/sim/port" --data examples/demo >"$work/sim/log" 2>&1 &
sim_pid=$!
for _ in $(seq 1 200); do
  [ -s "$work/sim/port" ] && break
  kill -0 "$sim_pid" 2>/dev/null || { cat "$work/sim/log" >&2; exit 1; }
  sleep 0.05
done
base="http://127.0.0.1:$(cat "$work/sim/port")"

services=(VEMORA_WAMO_URL="$base/api/wamo" VEMORA_MPC_URL="$base" VEMORA_MPC_ALT_URL="$base" VEMORA_SBX_URL="$base"
  VEMORA_NEOCP_MIRROR_URL="$base" VEMORA_PROJECT_PLUTO_URL="$base")

# run_at_home NAME HOME COMMAND...: runs an installed program in HOME, an
# empty folder that is also its working folder, with nothing of this
# environment but PATH, the service addresses and what COMMAND sets itself;
# its output lands in $work/NAME.out and .err, its traced calls in
# $work/NAME.trace. Fails unless it ends with status 0 and writes nowhere but
# under HOME.
run_at_home() {
  local name=$1 home=$2
  shift 2
  mkdir -p "$home"
  touch "$work/$name.started"
  local run=(env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 "${services[@]}" "$@")
  local traced=0 status=0
  if command -v strace >/dev/null; then
    traced=1
    (cd "$home" && strace -f -qq -o "$work/$name.trace" \
      -e trace=open,openat,creat,mkdir,mkdirat,rename,renameat,renameat2,link,linkat,symlink,symlinkat,unlink,unlinkat,truncate \
      "${run[@]}") >"$work/$name.out" 2>"$work/$name.err" || status=$?
  else
    echo "package-check: strace not found; checking only the root and the simulator's folder" >&2
    (cd "$home" && "${run[@]}") >"$work/$name.out" 2>"$work/$name.err" || status=$?
  fi
  cat "$work/$name.out"
  if [ "$status" -ne 0 ]; then
    cat "$work/$name.err" >&2
    fail "the installed $name ended with status $status"
  fi

  local failed=0
  if [ "$traced" = 1 ]; then
    # Paths a call wrote to or created: write or create flags on open, or any
    # of the other calls traced; failed calls changed nothing. Relative paths
    # are under HOME, the run's working folder.
    local written
    written=$(awk '
      / = -1 / { next }
      /^[0-9]+ +(open|openat|creat)\(/ && !/O_WRONLY|O_RDWR|O_CREAT|O_TRUNC/ && !/creat\(/ { next }
      /^[0-9]+ +(open|openat|creat|mkdir|mkdirat|rename|renameat|renameat2|link|linkat|symlink|symlinkat|unlink|unlinkat|truncate)\(/ {
        line = $0
        while (match(line, /"[^"]*"/)) { print substr(line, RSTART + 1, RLENGTH - 2); line = substr(line, RSTART + RLENGTH) }
      }' "$work/$name.trace" | sort -u)
    while IFS= read -r path; do
      [ -z "$path" ] && continue
      case "$path" in
        "$home"/*|/dev/null) ;;
        /*) echo "package-check: $name wrote outside HOME: $path" >&2; failed=1 ;;
        *) ;;
      esac
    done <<<"$written"
    echo "package-check: paths $name wrote or created (traced):"
    sed "s|^$home|~|" <<<"$written"
  fi
  local strays
  strays=$(find "$root" "$work/sim" -newer "$work/$name.started" ! -name log ! -path "$root/var/*" -print)
  if [ -n "$strays" ]; then
    echo "package-check: files $name wrote beside the program:" >&2
    echo "$strays" >&2
    failed=1
  fi
  [ "$failed" = 0 ] || exit 1
}

home="$work/home"
run_at_home vemora_cli "$home" "$cli" --number "2024 PT5" --json-summary
grep -q '^Found: 410$' "$work/vemora_cli.out" || fail "the run did not find the 410 lines"
for f in wamo_results.txt wamo_results_table.csv .local/share/vemora/cache/wamo_cache.sqlite; do
  [ -f "$home/$f" ] || fail "no $f under HOME"
done
echo "package-check: every path vemora_cli wrote is under HOME"

if [ -n "$py_deb" ]; then
  # Debian's interpreter, the module from the root alone; no bytecode, which
  # would be files the package does not own.
  site="$root/usr/lib/python3/dist-packages"
  py_home="$work/python-home"
  run_at_home python3 "$py_home" PYTHONPATH="$site" PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -c '
import sys, vemora
assert vemora.__file__.startswith(sys.argv[1] + "/"), vemora.__file__
result = vemora.check(sys.argv[2])
print("vemora.check: found", result.summary["found"], "of", len(result.rows), "rows; module", vemora.__file__)
' "$site" "$repo/examples/demo/NEOs.jl_2024PT5.txt"
  grep -q '^vemora.check: found 410 of 410 rows; ' "$work/python3.out" || fail "vemora.check did not find the 410 lines"
  [ -f "$py_home/.local/share/vemora/cache/wamo_cache.sqlite" ] || fail "no cache of vemora.check under HOME"
  echo "package-check: the installed module runs with /usr/bin/python3 and writes only under HOME"
fi

# Removing the packages takes every file they brought.
if [ -n "$py_deb" ]; then in_root -r python3-vemora || fail "dpkg could not remove python3-vemora"; fi
if [ -n "$gui_deb" ]; then in_root -r vemora-gui || fail "dpkg could not remove vemora-gui"; fi
in_root -r vemora || fail "dpkg could not remove vemora"
left=$(find "$root" -mindepth 1 ! -path "$root/var" ! -path "$root/var/*" ! -type d -print)
[ -z "$left" ] || fail "files left after removing the packages: $left"
echo "package-check: passed"
