#!/usr/bin/env bash
# Draws the program icons into packaging/icons/ with ImageMagick. The PNGs are kept in the
# repository, so the build never needs this; run it after changing a drawing here.
#
# The 16-pixel images are pixel art, since a drawing scaled down to 16 pixels turns to mud.
# The larger program icons are drawn on a 64-unit grid whose strokes are 4 units wide and
# centred 2 units off a multiple of 4, so that they stay sharp at 32, 48 and 64.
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

# The programs' own icons, distinct from the snippet card: the viewer is a card under a
# magnifying glass, the expander a template card in front of its filled-in copy. Each drawing
# is one list of paths on the 64-unit grid, written out both as ImageMagick's draw commands
# (the PNGs) and as the scalable SVG, so the two cannot drift apart. A line of a list:
#   FILL STROKE WIDTH PATH
viewer_paths='#FFFFFF #3E6A96 4 M 10,6 L 42,6 L 54,18 L 54,58 L 10,58 Z
#CFDDEC #3E6A96 4 M 42,6 L 42,18 L 54,18 Z
none #8EA7C2 4 M 18,22 L 34,22
none #8EA7C2 4 M 18,30 L 46,30
none #8EA7C2 4 M 18,38 L 24,38
none #8EA7C2 4 M 18,46 L 24,46
none #24415E 8 M 46,50 L 55,59
#D6E6F5 #24415E 5 M 26,40 A 12,12 0 1,0 50,40 A 12,12 0 1,0 26,40 Z'

fillora_paths='#D5EBDD #2E7D4F 4 M 18,6 L 46,6 L 58,18 L 58,50 L 18,50 Z
#FFFFFF #2E7D4F 4 M 6,14 L 34,14 L 46,26 L 46,58 L 6,58 Z
#B5D9C1 #2E7D4F 4 M 34,14 L 34,26 L 46,26 Z
none #E0731C 4 M 20,30 C 16,30 16,33 16,36 C 16,39 15,42 12,42 C 15,42 16,45 16,48 C 16,51 16,54 20,54
none #E0731C 4 M 32,30 C 36,30 36,33 36,36 C 36,39 37,42 40,42 C 37,42 36,45 36,48 C 36,51 36,54 32,54
none #8FB8A0 4 M 22,34 L 30,34
none #8FB8A0 4 M 22,42 L 30,42
none #8FB8A0 4 M 22,50 L 30,50'

draw_commands() { # paths on stdin, ImageMagick draw commands on stdout
  echo 'stroke-linejoin round stroke-linecap round'
  while read -r fill stroke width path; do
    echo "fill \"$fill\" stroke \"$stroke\" stroke-width $width path \"$path\""
  done
}

svg() { # paths on stdin, SVG on stdout
  echo '<?xml version="1.0" encoding="UTF-8"?>'
  echo '<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">'
  echo '  <g stroke-linejoin="round" stroke-linecap="round">'
  while read -r fill stroke width path; do
    echo "    <path fill=\"$fill\" stroke=\"$stroke\" stroke-width=\"$width\" d=\"$path\"/>"
  done
  echo '  </g>'
  echo '</svg>'
}

program_icon() { # name, paths
  local size scale commands
  commands=$(draw_commands <<<"$2")
  for size in 22 24 32 48 64 128 256; do
    scale=$(awk "BEGIN { print $size / 64 }")
    # ImageMagick puts pixel centres on whole numbers; the grid puts them half a unit further.
    convert -size "${size}x${size}" xc:none -draw "affine $scale,0,0,$scale,-0.5,-0.5 $commands" \
      $png_options "PNG32:$out/$1-$size.png"
  done
  svg <<<"$2" >"$out/$1.svg"
}

program_icon quillary "$viewer_paths"
program_icon fillora "$fillora_paths"

# At 16 pixels the same pictures as pixel art.
pixels quillary-16 <<EOF2
16 16 8 1
. c None
B c #3E6A96
W c #FFFFFF
F c #CFDDEC
L c #8EA7C2
K c #24415E
G c #D6E6F5
H c #24415E
................
.BBBBBBBB.......
.BWWWWWWBB......
.BWLLLLWBFB.....
.BWWWWWWBBBB....
.BWLLLLLLLWB....
.BWWWWKKKKWB....
.BWLLKGGGGKB....
.BWWWKGGGGKB....
.BWLLKGGGGKB....
.BWWWKGGGGKB....
.BWWWWKKKKHH....
.BWWWWWWWWWHH...
.BBBBBBBBBBBHH..
.............HH.
................
EOF2

pixels fillora-16 <<EOF2
16 16 7 1
. c None
P c #2E7D4F
E c #D5EBDD
W c #FFFFFF
F c #B5D9C1
O c #E0731C
L c #8FB8A0
....PPPPPPPPPPP.
....PEEEEEEEEEP.
....PEEEEEEEEEP.
.PPPPPPPPEEEEEP.
.PWWWWWWPPEEEEP.
.PWWWWWWPFPEEEP.
.PWWWWWWPPPPEEP.
.PWWWWWWWWWPEEP.
.PWOOWWWOOWPEEP.
.PWOWLLLWOWPEEP.
.POWWLLLWWOPEEP.
.PWOWLLLWOWPPPP.
.PWOOWWWOOWP....
.PWWWWWWWWWP....
.PPPPPPPPPPP....
................
EOF2
