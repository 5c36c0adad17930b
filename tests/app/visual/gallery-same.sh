#!/usr/bin/env bash
# Renders the gallery on the offscreen platform, under a private X server and without any
# system font, and checks that every PNG is byte for byte the same.
#   gallery-same.sh <ZerithGallery> <work folder>
set -euo pipefail
gallery=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
export QT_MEDIA_BACKEND=gstreamer

QT_QPA_PLATFORM=offscreen "$gallery" "$work/offscreen" >/dev/null

# A fontconfig that knows no font folder: only the bundled fonts remain. Its cache folder's path
# is XML text, with & and < written as entities.
mkdir -p "$work/fontconfig"
cache=$(printf '%s' "$work/fontconfig/cache" | sed 's/&/\&amp;/g; s/</\&lt;/g')
cat >"$work/fontconfig/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><cachedir>$cache</cachedir></fontconfig>
CONF
FONTCONFIG_FILE="$work/fontconfig/fonts.conf" QT_QPA_PLATFORM=offscreen "$gallery" "$work/nofonts" >/dev/null

# A private X server per run: it picks a free display and writes its number to us.
exec {fd}>"$work/display"
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=$(head -n1 "$work/display")
[ -n "$display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$gallery" "$work/xcb" >/dev/null

status=0
for png in "$work"/offscreen/*.png; do
  name=$(basename "$png")
  for other in nofonts xcb; do
    if ! cmp -s "$png" "$work/$other/$name"; then
      echo "$name differs under $other"
      status=1
    fi
  done
done
[ "$(ls "$work"/offscreen/*.png | wc -l)" -gt 0 ] || { echo "no PNG rendered"; status=1; }
exit $status
