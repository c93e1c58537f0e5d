#!/usr/bin/env bash
# Renders the icon's PNG sizes from desktop/icons/vorn.svg (rsvg-convert,
# Debian's librsvg2-bin). Run after changing the SVG; the PNGs are committed.
set -euo pipefail
cd "$(dirname "$0")/icons"
for size in 16 24 32 48 64 128 256; do
  mkdir -p "${size}x${size}"
  rsvg-convert -w "$size" -h "$size" vorn.svg -o "${size}x${size}/vorn.png"
done
