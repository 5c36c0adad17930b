#!/usr/bin/env bash
# Builds Zerith and runs `Zerith --mcp` on this machine's battery, or on the demo battery in
# demo/sys when the machine has none (it says so on standard error). Standard input and output
# are the protocol's: build output and notes go to standard error.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-zerith.sh Zerith
source scripts/run-env.sh
if [ -z "${ZERITH_SYSFS_ROOT:-}" ] && ! has_battery; then
  echo "No battery on this machine: using the demo battery in demo/sys." >&2
  export ZERITH_SYSFS_ROOT=$PWD/demo/sys
fi
exec build/app/Zerith --mcp
