#!/usr/bin/env bash
# Renders each program's SVG icon to the PNG sizes that are checked in beside it.
# Usage: data/icons/render.sh harfpad
set -euo pipefail
cd "$(dirname "$0")/$1"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" "$1.svg" -o "$1-$size.png"
done
