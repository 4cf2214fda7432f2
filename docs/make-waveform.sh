#!/bin/sh
# Regenerates docs/two-tones-waveform.png: the first 120 ms of the bundled
# example, both channels, before and after `sidehush` silenced the left one.
# Needs a built sidehush (first argument, default build/sidehush), ffmpeg
# and the DejaVu fonts (Debian: fonts-dejavu-core).
set -eu
cd "$(dirname "$0")/.."
exe=${1:-build/sidehush}
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$exe" examples/two-tones.wav "$tmp/after.wav" L >/dev/null

# One panel per file: a white ground with each channel's zero line (all a
# silenced channel leaves), the left channel above the right one, and a
# caption.
panel() {
  printf '[%s:a]atrim=0:0.12,showwavespic=s=900x240:split_channels=1:colors=0x1f5fa8|0xc0392b[w%s];' "$1" "$1"
  printf 'color=c=white:s=900x240,drawbox=x=0:y=59:w=900:h=2:color=0x888888:t=fill,' 
  printf 'drawbox=x=0:y=179:w=900:h=2:color=0x888888:t=fill[g%s];[g%s][w%s]overlay=format=auto,' "$1" "$1" "$1"
  printf "drawtext=fontfile=%s:text='%s':x=10:y=8:fontsize=20:fontcolor=black," "$font" "$2"
  printf "drawtext=fontfile=%s:text='left':x=850:y=8:fontsize=16:fontcolor=0x1f5fa8," "$font"
  printf "drawtext=fontfile=%s:text='right':x=845:y=128:fontsize=16:fontcolor=0xc0392b," "$font"
  printf 'drawbox=x=0:y=0:w=900:h=240:color=0x999999:t=1[p%s];' "$1"
}
filter="$(panel 0 'before\: examples/two-tones.wav')$(panel 1 'after\: sidehush examples/two-tones.wav out.wav L')[p0][p1]vstack"
ffmpeg -v error -y -i examples/two-tones.wav -i "$tmp/after.wav" \
  -filter_complex "$filter" -frames:v 1 docs/two-tones-waveform.png
