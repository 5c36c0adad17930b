#!/usr/bin/env bash
# scripts/run.sh started a second time while the first runs on the demo battery: the second hands
# over to the running application and leaves build/demo-run/ (its copy of the battery and its
# storage) as it is. Runs the scripts in a copy of the repository's layout whose build step is
# the given, already built Zerith, in a folder whose name holds a space, a non-ASCII letter and
# characters a shell would read; without a display, so the application runs without windows.
#   run-hands-over.sh <source folder> <Zerith>
set -euo pipefail
source=$1
zerith=$2
: "${XDG_RUNTIME_DIR:?runs through tests/support/private-home.sh}"
unset ZERITH_SYSFS_ROOT ZERITH_STORE_ROOT
source "$source/scripts/run-env.sh"
if has_battery; then
  echo "This machine has a battery: scripts/run.sh runs on it, not on the demo (skipped)."
  exit 77
fi
repository="$HOME/zé dir, it's @~ (1)/repository"
mkdir -p "$repository/scripts" "$repository/build/app"
cp "$source/scripts/run.sh" "$source/scripts/run-env.sh" "$repository/scripts/"
echo ': # the build is made' >"$repository/scripts/build-zerith.sh"
cp -R "$source/demo" "$repository/demo"
ln -s "$zerith" "$repository/build/app/Zerith"
demo=$repository/build/demo-run

first=
trap '[ -n "$first" ] && kill "$first" 2>/dev/null; true' EXIT
"$repository/scripts/run.sh" >"$HOME/first.out" 2>"$HOME/first.err" &
first=$!
for _ in $(seq 150); do
  grep -q "running on" "$HOME/first.err" && break
  kill -0 "$first" 2>/dev/null || break
  sleep 0.2
done
grep -q "running on" "$HOME/first.err" || { echo "the first run did not start"; cat "$HOME/first.err"; exit 1; }
# What the first run has made of its demo since it started.
echo 41 >"$demo/sys/class/power_supply/BAT0/capacity"
touch "$demo/store/kept"

status=0
timeout 20 "$repository/scripts/run.sh" >"$HOME/second.out" 2>"$HOME/second.err" || status=$?
failed=0
[ "$status" -eq 0 ] || { echo "the second run ended with $status"; failed=1; }
grep -q "handing over to it" "$HOME/second.err" || { echo "the second run did not say it hands over"; failed=1; }
[ "$(cat "$demo/sys/class/power_supply/BAT0/capacity" 2>/dev/null)" = 41 ] ||
  { echo "the second run replaced the running application's demo battery"; failed=1; }
[ -e "$demo/store/kept" ] || { echo "the second run touched the storage root"; failed=1; }
kill -0 "$first" 2>/dev/null || { echo "the first run ended"; failed=1; }
if ((failed)); then
  echo "--- second run:"; cat "$HOME/second.err"
  echo "--- first run:"; cat "$HOME/first.err"
  exit 1
fi
kill -INT "$first"
status=0
wait "$first" || status=$?
first=
[ "$status" -eq 0 ] || { echo "the first run ended with $status at Ctrl-C"; cat "$HOME/first.err"; exit 1; }
echo "the second run handed over"
