#!/usr/bin/env bash
# Builds Zerith, ZerithWidget and the desktop entry, and runs Zerith (the poller, every minute)
# on this machine's battery until Ctrl-C, which saves its ledgers and ends it. On a machine
# without a battery it says so and runs on a copy of the demo battery (demo/sys) with its own
# storage root and XDG folders, all under build/demo-run/, so neither the repository nor the
# user's own files are touched. scripts/with-run.sh runs other commands beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-zerith.sh Zerith ZerithWidget ZerithDesktopFiles
source scripts/run-env.sh
if demo_environment; then
  echo "No battery on this machine: using a copy of the demo battery in $demo/sys, storage in $demo/store." >&2
  rm -rf "$demo/sys"
  mkdir -p "$demo/store"
  cp -R demo/sys "$demo/sys"
fi
exec build/app/Zerith
