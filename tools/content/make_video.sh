#!/usr/bin/env bash
# Makes assets/videos/testClip.mp4 once: a 3 s generated test pattern (colour bars with a frame
# counter) and a 440 Hz tone, 1280 x 720, H.264 video and AAC audio. The clip is committed; the
# content generator and its checks never run this (CI has no ffmpeg).
set -euo pipefail
cd "$(dirname "$0")/../.."
mkdir -p assets/videos
ffmpeg -hide_banner -loglevel error -y \
  -f lavfi -i "testsrc2=size=1280x720:rate=30:duration=3" \
  -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=3" \
  -vf "drawtext=fontfile=assets/fonts/vcr.ttf:text='testClip %{n}':x=40:y=40:fontsize=48:fontcolor=white:box=1:boxcolor=black@0.6" \
  -c:v libx264 -preset medium -crf 30 -pix_fmt yuv420p -c:a aac -b:a 64k -ac 2 \
  -map_metadata -1 -fflags +bitexact -flags:v +bitexact -flags:a +bitexact -movflags +faststart \
  -shortest assets/videos/testClip.mp4
echo "wrote assets/videos/testClip.mp4"
