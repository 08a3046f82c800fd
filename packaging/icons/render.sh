#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Renders the icon's PNG sizes from vemora.svg; run after changing the drawing
# and commit the results (the build itself needs no SVG renderer).
# Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" vemora.svg -o "vemora_${size}.png"
done
