#!/usr/bin/env bash
# Makes the picture files of tests/data/pictures with ImageMagick, a reader
# and writer independent of the engine: Windows bitmaps of 1, 4, 8, 24 and
# 32 bits (the last with a fifth-version header and colour masks), a
# run-length encoded bitmap, a GIF with a transparent colour, an animated GIF
# whose later frames are smaller than the screen, baseline, progressive and
# grey JPEGs, and an icon file with three sizes.  The tests compare what the
# engine draws of each file with what ImageMagick's convert makes of it.
#   scripts/make_picture_fixtures.sh [DIR]
set -euo pipefail
out=${1:-$(dirname "$0")/../tests/data/pictures}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert -size 64x48 gradient:yellow-navy -fill red -draw "circle 32,24 32,10" \
  -fill white -draw "rectangle 4,4 14,14" "$work/src.png"
convert "$work/src.png" -colors 2 -type Palette BMP3:"$out/bits1.bmp"
convert "$work/src.png" -colors 16 -type Palette BMP3:"$out/bits4.bmp"
convert "$work/src.png" -colors 200 -type Palette -compress None BMP3:"$out/bits8.bmp"
convert "$work/src.png" -type TrueColor BMP3:"$out/bits24.bmp"
convert "$work/src.png" -type TrueColorAlpha -define bmp:format=bmp4 BMP:"$out/bits32.bmp"
convert "$work/src.png" -colors 200 -type Palette -compress RLE BMP3:"$out/runs8.rle"
convert -size 40x30 xc:red -fill blue -draw "rectangle 5,5 20,20" \
  -fill green -draw "rectangle 22,8 35,25" -transparent red "$out/transparent.gif"
convert -size 48x32 xc:navy "$work/f0.png"
convert "$work/f0.png" -fill yellow -draw "rectangle 4,4 20,20" "$work/f1.png"
convert "$work/f1.png" -fill orange -draw "circle 34,16 34,6" "$work/f2.png"
convert -delay 10 -dispose none "$work/f0.png" "$work/f1.png" "$work/f2.png" -loop 2 \
  -layers optimize "$out/animated.gif"
convert "$work/src.png" -quality 90 "$out/baseline.jpg"
convert "$work/src.png" -quality 90 -interlace Plane "$out/progressive.jpg"
convert "$work/src.png" -colorspace Gray -quality 90 "$out/grey.jpg"
convert "$work/src.png" -define icon:auto-resize=16,32,48 "$out/sizes.ico"
