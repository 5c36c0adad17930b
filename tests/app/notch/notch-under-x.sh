#!/usr/bin/env bash
# Runs the notch overlay's window tests under a private X server.
#   notch-under-x.sh <test_app_notch_onx> <work folder>
set -euo pipefail
tests=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
exec {fd}>"$work/display"
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=$(head -n1 "$work/display")
[ -n "$display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
DISPLAY=":$display" QT_QPA_PLATFORM=xcb ZERITH_NOTCH_UNDER_X=1 "$tests" --gtest_filter='NotchUnderX.*'
