#!/bin/sh
# Renders the application's icon, data/icons/chaffwick.svg, into the PNG
# sizes that the desktop looks for (data/icons/SIZE.png). The PNGs are kept
# in the tree so that building needs no SVG renderer; run this after changing
# the SVG (needs rsvg-convert, Debian package librsvg2-bin).
set -eu
cd "$(dirname "$0")/../data/icons"
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" --output "$size.png" chaffwick.svg
done
