#!/bin/sh
# Makes the game's own copy of its font, for machines whose fontconfig has no DejaVu Sans:
# the regular and bold faces cut down to the scripts the game writes (Latin, Cyrillic,
# punctuation, arrows), about a tenth of their size. Slanted text slants these.
# Needs fonts-dejavu-core and python3-fonttools (Debian's, hence Debian's python3); writes
# resources/fonts/.
#   tools/subset_fonts.sh [FONT_DIR]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
src=${1:-$(dirname "$(fc-match -f '%{file}' 'DejaVu Sans')")}
out="$root/resources/fonts"
mkdir -p "$out"
ranges="U+0020-007E,U+00A0-017F,U+0400-045F,U+2010-2027,U+2030-203A,U+20AC,U+2190-2193,U+2212,U+00D7,U+FFFD"
for face in DejaVuSans DejaVuSans-Bold; do
  /usr/bin/python3 -m fontTools.subset "$src/$face.ttf" --unicodes="$ranges" --layout-features='kern,liga' \
    --output-file="$out/$face.ttf"
done
cp /usr/share/doc/fonts-dejavu-core/copyright "$out/LICENSE"
ls -l "$out"
