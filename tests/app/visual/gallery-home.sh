#!/usr/bin/env bash
# The gallery renders without writing into the home folder, even where no XDG cache folder is
# set (GStreamer would keep its plugin registry in ~/.cache).
#   gallery-home.sh <ZerithGallery> <folder>
set -euo pipefail
: "${HOME:?runs through tests/support/private-home.sh}"
unset XDG_CACHE_HOME GST_REGISTRY GST_REGISTRY_1_0
"$1" "$2"
written=$(cd "$HOME" && find . -mindepth 1)
if [ -n "$written" ]; then
  printf 'the gallery wrote into the home folder:\n%s\n' "$written"
  exit 1
fi
