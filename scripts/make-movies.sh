#!/usr/bin/env bash
# Makes the six ambient movies in app/visual/motion/, one per mood, with ffmpeg
# (apt-get install ffmpeg), each drawn by app/visual/motion/make-movie.cmake in its colour.
# It fails when a frame strays from its mood's colour. The build carries the movies as they
# are committed, so building needs no ffmpeg: after a
# change to make-movie.cmake or to a colour below, run this and commit what it wrote (the
# movies and movies.sha256, which the test AmbientMoviesCurrent compares).
set -euo pipefail
cd "$(dirname "$0")/.."
ffmpeg=$(command -v ffmpeg) || { echo "ffmpeg is missing: apt-get install ffmpeg" >&2; exit 1; }
folder=app/visual/motion
# mood, red, green, blue, waves across the picture
while read -r mood red green blue waves; do
  cmake -DFFMPEG="$ffmpeg" -DOUT="$folder/$mood.ogv" -DRED="$red" -DGREEN="$green" -DBLUE="$blue" \
    -DWAVES="$waves" -P "$folder/make-movie.cmake" </dev/null  # ffmpeg would read the list as keys
  # Every frame stays dark within its mood's colour: the brightest a shade gets is 0.32 of it,
  # so no channel passes 96 (a shade below zero would wrap round to white blobs), and the
  # panel's texts drawn over the movie keep their contrast.
  bright=$("$ffmpeg" -nostdin -hide_banner -loglevel error -i "$folder/$mood.ogv" -f rawvideo -pix_fmt rgb24 - |
    od -An -v -tu1 -w3 | awk '$1 > 96 || $2 > 96 || $3 > 96 { n++ } END { print n + 0 }')
  if [ "$bright" -ne 0 ]; then
    echo "$mood.ogv has $bright pixels brighter than its mood's shade allows" >&2
    exit 1
  fi
done <<'MOODS'
charging 91 240 180 1
holding 108 210 255 1
lowering 255 138 61 2
battery 91 207 162 1
alert 229 48 74 3
full 149 207 234 1
MOODS
# What the movies were made from: this script and the picture.
(cd "$folder" && sha256sum make-movie.cmake) > "$folder/movies.sha256"
sha256sum scripts/make-movies.sh | sed 's#scripts/make-movies.sh#../../../scripts/make-movies.sh#' >> "$folder/movies.sha256"
