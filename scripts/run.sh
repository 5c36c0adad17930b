#!/usr/bin/env bash
# Builds Zerith, ZerithWidget and the desktop entry, and runs Zerith (the poller, every minute)
# on this machine's battery until Ctrl-C, which saves its ledgers and ends it. On a machine
# without a battery it says so and runs on a copy of the demo battery (demo/sys) with its own
# storage root and XDG folders, all under build/demo-run/, so neither the repository nor the
# user's own files are touched. While one runs on the demo, a second start hands over to it
# (which opens its dashboard) and leaves build/demo-run/ as it is. scripts/with-run.sh runs other
# commands beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-zerith.sh Zerith ZerithWidget ZerithDesktopFiles
source scripts/run-env.sh

# True while an application runs on the demo's storage root: it holds the root's lock
# (zerith.lock) as long as it runs.
demo_running() {
  local status=0
  [ -e "$demo/store/zerith.lock" ] || return 1
  flock --nonblock --conflict-exit-code 75 "$demo/store/zerith.lock" true || status=$?
  [ "$status" -eq 75 ]
}

if demo_environment; then
  if demo_running; then
    echo "Zerith already runs on the demo battery in $demo: handing over to it." >&2
    exec build/app/Zerith
  fi
  echo "No battery on this machine: using a copy of the demo battery in $demo/sys, storage in $demo/store." >&2
  rm -rf "$demo/sys"
  mkdir -p "$demo/store"
  cp -R demo/sys "$demo/sys"
fi
exec build/app/Zerith
