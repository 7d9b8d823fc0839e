#!/bin/sh
# Records a real-window autoplay run through SDL's disk audio driver and reports every clip
# heard in it (start, level) and the music's loop seam. The disk driver prints two
# "CRITICAL" lines: expected here, never in normal runs.
#   scripts/sound_report.sh [FRAMES] [extra pizzasling options...]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
frames=${1:-1800}
[ $# -gt 0 ] && shift
out=${SOUND_REPORT_DIR:-/tmp/pizzasling-sound}
mkdir -p "$out"
rm -rf "$out/data" "$out/run.raw"
g++ -std=c++20 -O2 -o "$out/sound_report" "$root/scripts/sound_report.cpp" $(pkg-config --cflags --libs sdl2)
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/run.raw" \
  xvfb-run -a -s "-screen 0 1080x1920x24" "$root/build/release/pizzasling" --autoplay --frames "$frames" \
  --data-dir "$out/data" --log "$out/run.log" --summary "$@" > "$out/stdout.txt" 2>&1
# The mixer's opened format, from the log line "Audio :: open :: disk :: 44100 Hz :: 2 channels out :: ..."
rate=$(sed -n 's/^Audio :: open :: disk :: \([0-9]*\) Hz.*/\1/p' "$out/run.log")
chans=$(sed -n 's/^Audio :: open :: disk :: [0-9]* Hz :: \([0-9]*\) channels out.*/\1/p' "$out/run.log")
[ -n "$rate" ] || { echo "sound_report: the game did not open the disk driver; see $out/run.log" >&2; exit 1; }
tail -1 "$out/stdout.txt"
# The report reads WAV: the Ogg Vorbis clips are decoded (oggdec, from vorbis-tools) as the game hears them.
rm -rf "$out/clips" && mkdir -p "$out/clips"
for f in "$root"/resources/audio/*; do
  case "$f" in
    *.wav) cp "$f" "$out/clips/" ;;
    *.ogg) oggdec --quiet -o "$out/clips/$(basename "$f" .ogg).wav" "$f" ;;
  esac
done
"$out/sound_report" "$out/run.raw" "$out/clips" --rate "$rate" --channels "$chans"
