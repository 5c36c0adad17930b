#!/usr/bin/env bash
# Runs a command beside the application that scripts/run.sh started, in the environment run.sh
# gave it: on a machine without a battery its storage root, its copy of the demo battery and its
# XDG folders under build/demo-run/; on a machine with one, as it stands. For example:
#   scripts/with-run.sh build/app/Zerith --intent battery-health
set -euo pipefail
(($#)) || { echo "usage: scripts/with-run.sh COMMAND [ARGUMENT]..." >&2; exit 2; }
source "$(dirname "$0")/run-env.sh"
demo_environment || true
exec "$@"
