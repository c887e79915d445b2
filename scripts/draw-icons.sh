#!/usr/bin/env bash
# Draws the program icons into packaging/icons/ with ImageMagick. The PNGs are kept in the
# repository, so the build never needs this; run it after changing a drawing here.
#
# The 16-pixel images are pixel art, since a drawing scaled down to 16 pixels turns to mud.
# The larger snippet images share one drawing on a 64-unit grid whose strokes are 4 units
# wide and centred 2 units off a multiple of 4, so that they stay sharp at 32, 48 and 64.
set -euo pipefail
out=$(cd "$(dirname "$0")/.." && pwd)/packaging/icons
# No time stamps in the files, so that drawing again changes only what was redrawn.
png_options="-strip -define png:exclude-chunks=date,time"

# Pixel art: one character a pixel, named by the XPM colour lines above each picture.
pixels() { # name, then the XPM colour lines and rows on stdin
  {
    echo '/* XPM */'
    echo 'static char *icon[] = {'
    sed -e 's/^/"/' -e 's/$/",/'
    echo '};'
  } | convert xpm:- $png_options "PNG32:$out/$1.png"
}

folder_colours='16 16 5 1
. c None
D c #A8761A
T c #E2A73A
H c #FCE3A0
Y c #F6C453'

pixels folder-16 <<EOF2
$folder_colours
................
................
.DDDDD..........
.DTTTTD.........
.DTTTTTDDDDDDDD.
.DHHHHHHHHHHHHD.
.DYYYYYYYYYYYYD.
.DYYYYYYYYYYYYD.
.DYYYYYYYYYYYYD.
.DYYYYYYYYYYYYD.
.DYYYYYYYYYYYYD.
.DYYYYYYYYYYYYD.
.DYYYYYYYYYYYYD.
.DDDDDDDDDDDDDD.
................
................
EOF2

pixels folder-open-16 <<EOF2
$folder_colours
................
................
.DDDDD..........
.DTTTTD.........
.DTTTTTDDDDDD...
.DTTTTTTTTTTD...
.DTTDDDDDDDDDDDD
.DTDHHHHHHHHHHD.
.DTDYYYYYYYYYYD.
.DDYYYYYYYYYYD..
.DDYYYYYYYYYYD..
.DYYYYYYYYYYD...
.DYYYYYYYYYYD...
.DDDDDDDDDDDD...
................
................
EOF2

snippet_rows='................
..BBBBBBBBB.....
..BWWWWWWWBB....
..BWWWWWWWBFB...
..BWWWWWWWBFFB..
..BWWWWWWWBBBB..
..BWWOOWWOOWWB..
..BWWOWWWWOWWB..
..BWOWWWWWWOWB..
..BWWOWWWWOWWB..
..BWWOOWWOOWWB..
..BWWWWWWWWWWB..
..BWLLLLLLLLWB..
..BWWWWWWWWWWB..
..BBBBBBBBBBBB..
................'

pixels snippet-16 <<EOF2
16 16 6 1
. c None
B c #3E6A96
W c #FFFFFF
F c #CFDDEC
O c #E0731C
L c #8EA7C2
$snippet_rows
EOF2

# The same card on the paper of a selected row.
pixels snippet-selected-16 <<EOF2
16 16 6 1
. c None
B c #2F5B88
W c #DDEBF9
F c #B7CDE4
O c #D0620F
L c #7D98B6
$snippet_rows
EOF2

card='stroke-linejoin round
fill "#FFFFFF" stroke "#3E6A96" stroke-width 4
path "M 10,6 L 42,6 L 54,18 L 54,58 L 10,58 Z"
fill "#CFDDEC"
path "M 42,6 L 42,18 L 54,18 Z"
fill none stroke "#E0731C" stroke-linecap round
path "M 27,24 C 21,24 22,28 22,31 C 22,34 20,36 17,36 C 20,36 22,38 22,41 C 22,44 21,48 27,48"
path "M 37,24 C 43,24 42,28 42,31 C 42,34 44,36 47,36 C 44,36 42,38 42,41 C 42,44 43,48 37,48"
stroke "#8EA7C2" stroke-linecap butt
line 18,52 46,52'

for size in 32 48 64; do
  scale=$(awk "BEGIN { print $size / 64 }")
  # ImageMagick puts pixel centres on whole numbers; the grid puts them half a unit further.
  convert -size "${size}x${size}" xc:none -draw "affine $scale,0,0,$scale,-0.5,-0.5 $card" \
    $png_options "PNG32:$out/snippet-$size.png"
done
