#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the program's icon, dist/icons/io.github.kelvo.Timers.svg, at every
# size the hicolor theme gets (dist/icons/<size>/) and as the window icon
# (assets/Kelvo-Timer.png, 256 px). The PNGs are committed, so building needs
# no SVG renderer; run this after changing the SVG. Needs rsvg-convert
# (librsvg2-bin, `scripts/install-deps.sh icons`).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh icons

svg=dist/icons/io.github.kelvo.Timers.svg
for size in 16 22 24 32 48 64 128 256 512; do
    mkdir -p "dist/icons/$size"
    rsvg-convert --width "$size" --height "$size" "$svg" \
        --output "dist/icons/$size/io.github.kelvo.Timers.png"
done
cp dist/icons/256/io.github.kelvo.Timers.png assets/Kelvo-Timer.png
