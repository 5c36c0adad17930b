#!/usr/bin/env bash
# The real application under a private X server, on a copy of the demo battery: a link to a
# dashboard tab shows one window, and later links and a plain start bring back that same one.
# Its home, XDG and runtime folders are the ones tests/support/private-home.sh gives it.
#   app-under-x.sh <Zerith> <demo sys folder> <work folder>
set -euo pipefail
zerith=$1
demo=$2
work=$3
: "${XDG_RUNTIME_DIR:?runs through tests/support/private-home.sh}"
rm -rf "$work"
mkdir -p "$work/store"
cp -R "$demo" "$work/sys"
exec {fd}>"$work/display"
Xvfb -displayfd "$fd" -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
app=
trap '[ -n "$app" ] && kill "$app" 2>/dev/null; kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=$(head -n1 "$work/display")
[ -n "$display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb ZERITH_SYSFS_ROOT="$work/sys" ZERITH_STORE_ROOT="$work/store"

# The top-level windows on screen, one id a line.
viewable() {
  local id info
  for id in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}'); do
    info=$(xwininfo -id "$id" 2>/dev/null || true)
    if [[ $info == *IsViewable* ]]; then echo "$id"; fi
  done | sort
}
wait_for() {  # wait_for <seconds> <command…>
  local end=$((SECONDS + $1)); shift
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.2
  done
}

"$zerith" >"$work/app.out" 2>"$work/app.err" &
app=$!
wait_for 30 grep -q "running on" "$work/app.err" || { echo "did not start"; cat "$work/app.err"; exit 1; }
sleep 1
viewable >"$work/before"

"$zerith" zerith://tab/health
new_window() { viewable >"$work/after"; [ -n "$(comm -13 "$work/before" "$work/after")" ]; }
wait_for 20 new_window || { echo "no window for zerith://tab/health"; cat "$work/app.err"; exit 1; }
sleep 1
viewable >"$work/after"
added=$(comm -13 "$work/before" "$work/after")
[ "$(echo "$added" | wc -l)" -eq 1 ] || { echo "more than one new window: $added"; exit 1; }
[[ $(xwininfo -id "$added") == *"Width: 760"* ]] || { echo "the new window is not the dashboard"; xwininfo -id "$added"; exit 1; }

"$zerith" zerith://tab/alerts
"$zerith"
sleep 2
viewable >"$work/later"
diff "$work/after" "$work/later" || { echo "a later link or start opened another window"; exit 1; }

kill -TERM "$app"
status=0
wait "$app" || status=$?
app=
[ "$status" -eq 0 ] || { echo "the application ended with $status"; cat "$work/app.err"; exit 1; }
echo "one dashboard window: $added"
