#!/bin/sh
# Renders the committed PNGs from the SVGs beside this script.
# Needs rsvg-convert (Debian: librsvg2-bin).
set -eu
here=$(dirname "$0")
out=$here/..
mkdir -p "$out/icons" "$out/pictures"
for size in 16 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" "$here/icon.svg" -o "$out/icons/vodaraded-$size.png"
done
# Resource 101, the window icon, is the 32-pixel rendering.
cp "$out/icons/vodaraded-32.png" "$out/pictures/101.png"
rsvg-convert "$here/about.svg" -o "$out/pictures/110.png"
rsvg-convert "$here/reading.svg" -o "$out/pictures/119.png"
rsvg-convert "$here/writing.svg" -o "$out/pictures/120.png"
