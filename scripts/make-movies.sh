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
  # Every frame stays within its mood's colour: the brightest a shade gets is 0.64 of it, so
  # no pixel comes near white (a shade below zero wraps round to white blobs).
  whiteish=$("$ffmpeg" -nostdin -hide_banner -loglevel error -i "$folder/$mood.ogv" -f rawvideo -pix_fmt rgb24 - |
    od -An -v -tu1 -w3 | awk '$1 > 200 && $2 > 200 && $3 > 200 { n++ } END { print n + 0 }')
  if [ "$whiteish" -ne 0 ]; then
    echo "$mood.ogv has $whiteish pixels near white" >&2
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
