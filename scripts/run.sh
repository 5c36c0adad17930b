#!/usr/bin/env bash
# Builds Zerith and runs it (the poller, every minute) on this machine's battery until Ctrl-C,
# which saves its ledgers and ends it. On a machine without a battery it says so and runs on a
# copy of the demo battery (demo/sys) with its own storage root, both under build/demo-run/, so
# neither the repository nor the user's own ledgers are touched.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-zerith.sh
if [ -z "${ZERITH_SYSFS_ROOT:-}" ] && ! has_battery; then
  demo=$PWD/build/demo-run
  echo "No battery on this machine: using a copy of the demo battery in $demo/sys, storage in $demo/store." >&2
  rm -rf "$demo/sys"
  mkdir -p "$demo/store"
  cp -R demo/sys "$demo/sys"
  export ZERITH_SYSFS_ROOT=$demo/sys ZERITH_STORE_ROOT=$demo/store
fi
exec build/app/Zerith
