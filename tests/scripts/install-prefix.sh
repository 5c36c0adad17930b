#!/usr/bin/env bash
# `cmake --install` into a prefix of its own (in a folder whose name holds a space): every program,
# the desktop entry with its icons, the page on allowing the limit with its udev rule. No installed
# file names the build folder, and the installed programs run from the prefix: the version, an MCP
# session, and the application (offscreen) on a copy of the demo battery, whose calendar peek reads
# a trip for tomorrow through the installed calendar reader. The installed page's commands allow
# the limit from its own folder (access-commands.sh). Each prefix keeps the list of the files
# installed there (share/doc/zerith/install_manifest.txt): installed into a second prefix after
# the first, removing what the first's list names, as the README has it, leaves no file in the
# first and the second whole, and the second's list then empties the second.
#   install-prefix.sh <build folder> <demo sys folder>
set -euo pipefail
build=$(cd "$1" && pwd)
demo=$2
: "${XDG_RUNTIME_DIR:?runs through tests/support/private-home.sh}"
work="$HOME/work"
prefix="$HOME/installed here/usr"
mkdir -p "$work/store" "$work/calendars/trips"
cp -R "$demo" "$work/sys"

failed=0
fail() { echo "FAILED: $*"; failed=1; }

cmake --install "$build" --prefix "$prefix" --strip >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; echo "cmake --install failed"; exit 1; }

# What lands where.
for file in bin/Zerith bin/ZerithWidget libexec/zerith/ZerithApp libexec/zerith/ZerithCalendarReader \
  libexec/zerith/ZerithDeviceReader; do
  [ -x "$prefix/$file" ] || fail "no program $file"
done
for file in share/applications/zerith.desktop share/doc/zerith/charge-limit-access.md \
  share/doc/zerith/90-zerith-charge-threshold.rules \
  share/icons/hicolor/64x64/apps/zerith-{charge-full,set-limit,battery-health}.png \
  share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/zerith.png; do
  [ -f "$prefix/$file" ] || fail "no file $file"
done

# Nothing installed names the build folder (its path as given, and as the kernel spells it).
for path in "$build" "$(cd "$build" && pwd -P)"; do
  named=$(grep -rlF -- "$path" "$prefix" || true)
  [ -z "$named" ] || fail "installed files name the build folder $path: $named"
done

# The entry starts the installed Zerith, its shortcuts too, and names its icons by theme name.
entry=$prefix/share/applications/zerith.desktop
exec_lines=$(grep '^Exec=' "$entry")
[ "$(grep -c "^Exec=\"$prefix/bin/Zerith\" " <<<"$exec_lines")" -eq 4 ] ||
  fail "the entry does not start $prefix/bin/Zerith: $exec_lines"
for action in charge-full set-limit battery-health; do
  grep -qx "Icon=zerith-$action" "$entry" || fail "the entry does not name the icon zerith-$action"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "the installed entry does not validate"
fi

# The installed page's commands run in the installed rule's folder, wherever they start.
"$(dirname "$0")/access-commands.sh" "$prefix/share/doc/zerith/charge-limit-access.md" ||
  fail "the installed page's commands do not allow the limit"

# The list that uninstalling goes by names every installed file.
manifest="$prefix/share/doc/zerith/install_manifest.txt"
missing=$(cd "$prefix" && find . -type f -printf '%P\n' | sort |
  comm -23 - <(sed "s|^$prefix/||" "$manifest" | sort))
[ -z "$missing" ] || fail "the prefix's install_manifest.txt leaves out: $missing"

# The installed programs run from the prefix.
export ZERITH_SYSFS_ROOT="$work/sys" ZERITH_STORE_ROOT="$work/store" ZERITH_CALENDAR_ROOT="$work/calendars"
version=$("$prefix/bin/Zerith" --version) || fail "Zerith --version ended with $?"
[[ $version =~ ^Zerith\ [0-9]+\.[0-9]+\.[0-9]+ ]] || fail "Zerith --version printed: $version"

mcp=$(printf '%s\n' \
  '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},"clientInfo":{"name":"install-test","version":"1"}}}' \
  '{"jsonrpc":"2.0","method":"notifications/initialized"}' \
  '{"jsonrpc":"2.0","id":2,"method":"tools/list"}' | "$prefix/bin/Zerith" --mcp 2>"$work/mcp.err") ||
  fail "Zerith --mcp ended with $?"
grep -q '"id":1,.*"serverInfo":{"name":"Zerith"' <<<"$mcp" || fail "no answer to initialize: $mcp"
grep -q '"id":2,.*"get_battery_status"' <<<"$mcp" || fail "tools/list does not list get_battery_status: $mcp"

# The application, offscreen: a user who charges to full before trips and let Zerith read the
# calendar folder, which holds a flight tomorrow morning.
cat >"$work/store/defaults.json" <<'EOF'
{"calendar.fullCharge": true, "onboarding.done": true}
EOF
echo '{"calendar.access": "granted"}' >"$work/store/calendarAccess.json"
tomorrow=$(date -u -d tomorrow +%Y%m%d)
printf '%s\r\n' BEGIN:VCALENDAR VERSION:2.0 PRODID:-//install-test//EN BEGIN:VEVENT UID:flight@install-test \
  DTSTAMP:20260101T000000Z "SUMMARY:Flight to Oslo" "DTSTART:${tomorrow}T090000Z" \
  "DTEND:${tomorrow}T110000Z" END:VEVENT END:VCALENDAR >"$work/calendars/trips/flight.ics"
touch -d '1 hour ago' "$work/calendars/trips/flight.ics"

app=
: >"$work/app.err"
trap '[ -n "$app" ] && kill -KILL "$app" 2>/dev/null; true' EXIT
QT_QPA_PLATFORM=offscreen "$prefix/bin/Zerith" >"$work/app.out" 2>"$work/app.err" &
app=$!
wait_for() {  # wait_for <seconds> <command…>
  local end=$((SECONDS + $1)); shift
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    kill -0 "$app" 2>/dev/null || return 1
    sleep 0.2
  done
}
wait_for 30 grep -q "running on" "$work/app.err" || fail "the application did not start"
wait_for 30 grep -q "calendar peek: 1 events" "$work/app.err" || fail "the calendar peek did not read the trip"
# The calendar readers this application started are the installed one.
readers=
for proc in /proc/[0-9]*; do
  exe=$(readlink "$proc/exe" 2>/dev/null || true)
  [[ $exe == */ZerithCalendarReader ]] || continue
  # Its parent, the fourth field of its stat after the name in brackets.
  [ "$(sed 's/.*) //' "$proc/stat" 2>/dev/null | cut -d' ' -f2)" = "$app" ] || continue
  readers+="$exe"$'\n'
done
[ -n "$readers" ] || fail "no calendar reader of the application runs"
[ -z "$(grep -vxF "$prefix/libexec/zerith/ZerithCalendarReader" <<<"${readers%$'\n'}" || true)" ] ||
  fail "a calendar reader runs from elsewhere: $readers"
[ "$(readlink "/proc/$app/exe")" = "$prefix/libexec/zerith/ZerithApp" ] ||
  fail "the application runs $(readlink "/proc/$app/exe")"
# A second start hands over to it, and an intent reaches it.
"$prefix/bin/Zerith" --intent battery-health >"$work/intent.out" 2>&1 ||
  fail "the intent did not reach the application: $(cat "$work/intent.out")"

kill -TERM "$app"
status=0
wait "$app" || status=$?
app=
[ "$status" -eq 0 ] || fail "the application ended with $status"

# A second prefix, installed last: removing the first one's list empties the first alone.
second="$HOME/.local"
cmake --install "$build" --prefix "$second" --strip >>"$work/install.log" 2>&1 || fail "the second install failed"
(cd "$second" && find . -type f | sort) >"$work/second.files"
[ "$(cat "$work/second.files")" = "$(cd "$prefix" && find . -type f | sort)" ] ||
  fail "the second prefix holds other files than the first: $(cat "$work/second.files")"
xargs -d '\n' rm -f <"$manifest"
left=$(find "$prefix" -type f)
[ -z "$left" ] || fail "files left after removing the first prefix's list: $left"
[ "$(cd "$second" && find . -type f | sort)" = "$(cat "$work/second.files")" ] ||
  fail "removing the first prefix took files of the second"
xargs -d '\n' rm -f <"$second/share/doc/zerith/install_manifest.txt"
left=$(find "$second" -type f)
[ -z "$left" ] || fail "files left after removing the second prefix's list: $left"

if ((failed)); then
  echo "--- install:"; cat "$work/install.log"
  echo "--- application:"; cat "$work/app.err"
  exit 1
fi
echo "installed into $prefix and ran from there"
