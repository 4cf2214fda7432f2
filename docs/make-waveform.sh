#!/bin/sh
# Regenerates docs/two-tones-waveform.png and its Japanese twin,
# docs/two-tones-waveform.ja.png: the first 120 ms of the bundled example,
# both channels, before and after `sidehush` silenced the left one, under
# the names the READMEs give them. The same build, ffmpeg and fonts draw the
# same bytes.
# Needs a built sidehush (first argument, default build/sidehush), ffmpeg,
# the DejaVu fonts and the IPA Gothic font (Debian: fonts-dejavu-core,
# fonts-ipafont-gothic).
set -eu
cd "$(dirname "$0")/.."
exe=${1:-build/sidehush}
latin=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
japanese=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$exe" examples/two-tones.wav "$tmp/after.wav" L >/dev/null

# One panel per file: a white ground with each channel's zero line (all a
# silenced channel leaves), the left channel above the right one, a caption
# and the channels' names: panel INDEX FONT CAPTION LEFT RIGHT.
panel() {
  printf '[%s:a]atrim=0:0.12,showwavespic=s=900x240:split_channels=1:colors=0x1f5fa8|0xc0392b[w%s];' "$1" "$1"
  printf 'color=c=white:s=900x240,drawbox=x=0:y=59:w=900:h=2:color=0x888888:t=fill,'
  printf 'drawbox=x=0:y=179:w=900:h=2:color=0x888888:t=fill[g%s];[g%s][w%s]overlay=format=auto,' "$1" "$1" "$1"
  printf "drawtext=fontfile=%s:text='%s':x=10:y=8:fontsize=20:fontcolor=black," "$2" "$3"
  printf "drawtext=fontfile=%s:text='%s':x=w-tw-10:y=8:fontsize=16:fontcolor=0x1f5fa8," "$2" "$4"
  printf "drawtext=fontfile=%s:text='%s':x=w-tw-10:y=128:fontsize=16:fontcolor=0xc0392b," "$2" "$5"
  printf 'drawbox=x=0:y=0:w=900:h=240:color=0x999999:t=1[p%s];' "$1"
}
# picture OUT FONT BEFORE AFTER LEFT RIGHT
picture() {
  filter="$(panel 0 "$2" "$3" "$5" "$6")$(panel 1 "$2" "$4" "$5" "$6")[p0][p1]vstack"
  ffmpeg -v error -y -i examples/two-tones.wav -i "$tmp/after.wav" \
    -filter_complex "$filter" -frames:v 1 -bitexact "$1"
}
picture docs/two-tones-waveform.png "$latin" 'before\: examples/two-tones.wav' \
  'after\: sidehush examples/two-tones.wav two-tones-right-only.wav' left right
picture docs/two-tones-waveform.ja.png "$japanese" '変換前\: examples/two-tones.wav' \
  '変換後\: two-tones-right-only.wav（左チャンネルを消したもの）' 左チャンネル 右チャンネル
