#!/usr/bin/env bash
# Puts an audio CD into a virtual recorder's folder: tones.bin and tones.cue (three tracks of
# tones, 3, 4 and 5 seconds) and the medium.txt that loads them, so that
# PICTAVO_VIRTUAL_RECORDER=<folder> is a drive holding that disc. The same disc as the tests'
# tests/support/AudioCdImage.h in layout (the tones themselves are ffmpeg's).
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 <virtual recorder folder>" >&2
  exit 2
fi
folder=$1
mkdir -p "$folder"
: > "$folder/tones.bin"
cue="FILE \"tones.bin\" BINARY"$'\n'
start=0
track=1
for seconds in 3 4 5; do
  ffmpeg -loglevel error -f lavfi -i "sine=frequency=$((330 * track)):duration=$seconds:sample_rate=44100" \
    -ac 2 -f s16le -acodec pcm_s16le - >> "$folder/tones.bin"
  cue+=$(printf '  TRACK %02d AUDIO\n    INDEX 01 %02d:%02d:%02d' "$track" $((start / 4500)) $((start / 75 % 60)) \
    $((start % 75)))$'\n'
  start=$((start + seconds * 75))
  track=$((track + 1))
done
printf '%s' "$cue" > "$folder/tones.cue"
printf 'version=1\nmedium=CD-ROM\nblank=0\nused=%d\naudio_image=tones.cue\n' "$start" > "$folder/medium.txt"
