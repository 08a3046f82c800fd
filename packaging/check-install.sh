#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Installs a build tree into a throw-away DESTDIR and checks what lands there:
# exactly the expected files, runnable programs, a valid desktop entry, icons
# of their stated sizes and manual pages that render without warnings. The
# Debian copyright and changelog are in the packages only, not here.
# Usage: check-install.sh BUILD_DIR PROGRAM...
set -euo pipefail
build=$1
shift
programs=("$@")

dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null
usr="$dest/usr"

expected=(share/doc/vemora/README.md share/vemora/data-location.txt)
# Each installed program that has a completion file brings it along.
completions=()
for p in vemora_cli vemora_gui vemora_cli_random_compare vemora_backward_audit_gui; do
  for q in "${programs[@]}"; do [ "$p" = "$q" ] && completions+=("$p"); done
done
for p in "${completions[@]}"; do expected+=("share/bash-completion/completions/$p"); done
gui=0
for p in "${programs[@]}"; do
  expected+=("bin/$p" "share/man/man1/$p.1.gz")
  [ "$p" = vemora_gui ] && gui=1
done
if [ "$gui" = 1 ]; then
  expected+=(share/applications/vemora_gui.desktop share/icons/hicolor/scalable/apps/vemora.svg)
  for size in 16 24 32 48 64 128 256; do expected+=("share/icons/hicolor/${size}x${size}/apps/vemora.png"); done
fi

# The Python package, when the build has it: every file of the build's own
# package folder (the compiled part included) in Debian's dist-packages.
if [ -d "$build/python/vemora" ]; then
  for f in "$build"/python/vemora/*; do
    [ -f "$f" ] && expected+=("lib/python3/dist-packages/vemora/$(basename "$f")")
  done
fi

failed=0
fail() {
  echo "check-install: $*" >&2
  failed=1
}

actual=$(cd "$usr" && find . -type f -printf '%P\n' | LC_ALL=C sort)
wanted=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
if [ "$actual" != "$wanted" ]; then
  fail "installed files differ from the expected list:"
  diff <(echo "$wanted") <(echo "$actual") >&2 || true
fi
if [ -n "$(find "$dest" -mindepth 1 -maxdepth 1 ! -name usr)" ]; then fail "files outside the prefix"; fi
if [ -d "$usr/lib/python3/dist-packages/vemora" ]; then
  out=$(PYTHONPATH="$usr/lib/python3/dist-packages" PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -c \
    'import vemora; assert vemora.__file__.startswith("'"$usr"'"), vemora.__file__' 2>&1) ||
    fail "the installed package vemora does not import: $out"
fi

for p in "${programs[@]}"; do
  [ -x "$usr/bin/$p" ] || fail "bin/$p is not executable"
  page="$usr/share/man/man1/$p.1.gz"
  [ -f "$page" ] || continue
  roff=$(gzip -dc "$page")
  grep -q '^\.SH NAME' <<<"$roff" || fail "$p.1 has no NAME section"
  if [ "$p" != vemora_gui ] && ! grep -q '^\.SH OPTIONS' <<<"$roff"; then fail "$p.1 has no OPTIONS section"; fi
  if [ "$p" != vemora_gui ] && ! grep -q -- '\\fB\\-\\-help\\fR' <<<"$roff"; then fail "$p.1 lists no --help"; fi
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null || echo "man failed")
  [ -z "$warnings" ] || fail "$p.1: $warnings"
done

if [ "$gui" = 1 ]; then
  desktop="$usr/share/applications/vemora_gui.desktop"
  if command -v desktop-file-validate >/dev/null; then
    out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop entry: $out"
  fi
  grep -qx 'Exec=vemora_gui' "$desktop" || fail "desktop entry does not start vemora_gui"
  grep -qx 'Icon=vemora' "$desktop" || fail "desktop entry names another icon"
  for size in 16 24 32 48 64 128 256; do
    png="$usr/share/icons/hicolor/${size}x${size}/apps/vemora.png"
    # The PNG signature, then IHDR's width and height as big-endian words.
    header=$(od -An -tx1 -N24 "$png" | tr -d ' \n')
    want=$(printf '89504e470d0a1a0a0000000d49484452%08x%08x' "$size" "$size")
    [ "$header" = "$want" ] || fail "icon ${size}x${size} is not a PNG of that size"
  done
fi

# bash-completion loads a program's file by the program's name; each one
# registers all four programs.
for p in "${completions[@]}"; do
  registered=$(bash --norc -c "source '$usr/share/bash-completion/completions/$p' && complete -p vemora_cli" 2>&1) ||
    fail "completion $p: $registered"
  [ "$registered" = "complete -F _vemora_complete vemora_cli" ] || fail "completion $p registers: $registered"
done

# An installed program keeps its data in the user's folder, also where it
# could write beside itself (as here, in a folder of ours).
for p in "${programs[@]}"; do
  [ "$p" = vemora_cli ] || continue
  home="$dest/home"
  mkdir -p "$home"
  touch "$dest/before-run"
  info=$(env -i PATH=/usr/bin:/bin HOME="$home" "$usr/bin/vemora_cli" --cache-info 2>&1) || fail "vemora_cli --cache-info failed: $info"
  want="Cache path: $home/.local/share/vemora/cache/wamo_cache.sqlite"
  grep -qxF "$want" <<<"$info" || fail "installed vemora_cli does not keep its cache in the user's folder: $info"
  info=$(env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$home/data" "$usr/bin/vemora_cli" --cache-info 2>&1) || true
  grep -qxF "Cache path: $home/data/vemora/cache/wamo_cache.sqlite" <<<"$info" || fail "XDG_DATA_HOME is not followed: $info"
  [ -z "$(find "$usr" -newer "$dest/before-run" -print -quit)" ] || fail "vemora_cli wrote beside itself"
done

exit "$failed"
