#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Installs the Debian packages that building, testing, benchmarking, fuzzing and
# the inspector need, and any further packages named as arguments (a script
# that needs a tool only it uses, such as lintian, asks for it this way).
# Idempotent and quiet when everything is present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libcurl4-openssl-dev nlohmann-json3-dev libsqlite3-dev sqlite3 zlib1g-dev libdeflate-dev libmimalloc-dev libssl-dev
  libpugixml-dev libre2-dev libcli11-dev libfmt-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang-14 libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev xvfb xauth fonts-dejavu-core
  # Qt's own texts (box buttons, the file dialog) in the inspector's German
  qt6-translations-l10n
  python3 curl ca-certificates
  # the Python module (python/) and its tests
  python3-dev pybind11-dev python3-pytest
  # reads vemora_cli --rows-json as a notebook would (cli_tests)
  python3-pandas
  # runs the comparison report's sorting script in a real browser (compare_tests)
  chromium
  # the Debian package's computed dependencies (dpkg-shlibdeps), the check of its
  # desktop entry, and scripts/package-check.sh's trace of every file written
  # and its lintian run (part of scripts/test.sh)
  dpkg-dev desktop-file-utils man-db strace lintian
)

PACKAGES+=("$@")

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}" >&2
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq >/dev/null
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
