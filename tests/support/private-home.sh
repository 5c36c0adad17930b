#!/usr/bin/env bash
# Every test runs through this: it gets a home folder, XDG config, cache, data and state folders
# and a runtime folder (mode 0700) of its own, fresh, under a short path in /tmp (a Unix socket's
# address holds 108 bytes, so a socket in the runtime folder must not depend on where the clone
# is), and all of it is removed when the test ends. No one's home folder is read or written, and
# nothing the user's session offers (display, session bus, desktop) reaches the test: tests that
# need an X server or a bus start their own.
#   private-home.sh <command> [arguments…]
# Run a test program by hand the same way: tests/support/private-home.sh build-ci/tests/test_app_shell
set -euo pipefail
root=$(mktemp -d /tmp/zerith.XXXXXX)
trap 'rm -rf "$root"' EXIT
mkdir "$root/home" "$root/config" "$root/cache" "$root/data" "$root/state"
mkdir -m 700 "$root/run"
export HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_CACHE_HOME="$root/cache" \
  XDG_DATA_HOME="$root/data" XDG_STATE_HOME="$root/state" XDG_RUNTIME_DIR="$root/run"
unset DISPLAY WAYLAND_DISPLAY XAUTHORITY DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER \
  XDG_CURRENT_DESKTOP XDG_SESSION_TYPE XDG_SESSION_DESKTOP DESKTOP_SESSION
status=0
"$@" || status=$?
exit "$status"
