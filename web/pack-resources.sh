#!/usr/bin/env bash
# The designer data as the browser build packs it (pack-resources.sh SOURCE OUT): the
# same files, less the documentation, with the sounds as Ogg Vorbis instead of WAV (a
# tenth of the download; the game reads either under the same resource path).
set -euo pipefail
src="$1"; out="$2"
rm -rf "$out.tmp"
mkdir -p "$out.tmp"
cp -r "$src"/. "$out.tmp"/
find "$out.tmp" \( -name '*.md' -o -path "$out.tmp/audio/*.wav" \) -delete
mkdir -p "$out.tmp/audio"
for wav in "$src"/audio/*.wav; do
  oggenc -Q -q 4 -o "$out.tmp/audio/$(basename "${wav%.wav}").ogg" "$wav"
done
rm -rf "$out"
mv "$out.tmp" "$out"
