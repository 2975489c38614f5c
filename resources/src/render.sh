#!/usr/bin/env bash
# Renders the SVG drawings of this folder into the PNG files the program loads
# (listed in ../resources.qrc). Needs ImageMagick's `convert`.
# Each drawing is rasterised at a high density, then reduced to its own size,
# which gives smooth edges even at 16 x 16.
set -euo pipefail
cd "$(dirname "$0")"
out=..

render() { # render SOURCE.svg TARGET.png [WIDTHxHEIGHT]
    local size=${3:-$(identify -format '%wx%h' "$1")}
    convert -background none -density 768 "$1" -resize "$size!" \
        -strip -define png:exclude-chunks=date,time PNG32:"$out/$2"
    echo "$out/$2 ($size)"
}

mkdir -p "$out/toolbar" "$out/pictures"
render emblem.svg talvane.png 32x32
render emblem.svg talvane64.png 64x64
render emblem.svg pictures/image3.png 32x32
for name in chercher effacer fonte imprimer affiner faq apropos quitter; do
    render "toolbar/$name.svg" "toolbar/$name.png"
done
for name in image4 image5 image9 image12 image13; do
    render "pictures/$name.svg" "pictures/$name.png"
done

# The application icon of the desktop entry, in the hicolor theme's sizes (the SVG itself is
# installed as the scalable icon).
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "$out/../packaging/icons/${size}x${size}"
    render emblem.svg "../packaging/icons/${size}x${size}/fr.talvane.Talvane.png" "${size}x${size}"
done
