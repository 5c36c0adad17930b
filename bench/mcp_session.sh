#!/usr/bin/env bash
# Times whole `Zerith --mcp` sessions on the demo battery, as an agent starts them (process
# start, initialize, tools/list, one get_battery_status call, end of input), paired in one run
# with the same session served by the official MCP TypeScript SDK (bench/mcp-sdk-server.mjs,
# installed from the lock file of tests/sdk). Prints wall and CPU time per session, the peak
# resident memory, how many times slower the SDK's session is, and what Zerith loads.
# Usage: bench/mcp_session.sh [build folder] [seconds]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-ci}" && pwd)
seconds=${2:-10}
zerith=$build/app/Zerith
bench=$build/bench/bench_mcp_session
for program in "$zerith" "$bench"; do
  [ -x "$program" ] || { echo "no executable at $program (build it first)" >&2; exit 1; }
done

# The SDK beside its server script, so Node finds the package (npm on first run only).
sdk=$build/bench/mcp-sdk
"$root/tests/sdk/install-sdk.sh" "$sdk"
cp "$root/bench/mcp-sdk-server.mjs" "$sdk/"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A copy of the demo battery: a session may write nothing, and the repository stays as it is.
cp -R "$root/demo/sys" "$work/sys"
export ZERITH_SYSFS_ROOT=$work/sys ZERITH_STORE_ROOT=$work/store
cat >"$work/session.jsonl" <<'JSON'
{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},"clientInfo":{"name":"bench","version":"1"}}}
{"jsonrpc":"2.0","method":"notifications/initialized"}
{"jsonrpc":"2.0","id":2,"method":"tools/list"}
{"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"get_battery_status","arguments":{}}}
JSON

echo "== sessions, Zerith and the SDK's server alternately"
ZERITH_BENCH_EXECUTABLE=$zerith ZERITH_BENCH_SDK_SERVER=$sdk/mcp-sdk-server.mjs ZERITH_BENCH_SESSION=$work/session.jsonl \
  "$bench" --benchmark_min_time="$seconds" --benchmark_counters_tabular=true

echo "== peak resident memory of one session"
/usr/bin/time -v "$zerith" --mcp <"$work/session.jsonl" 2>&1 >/dev/null |
  awk -F': ' '/Maximum resident set size/ { printf "  %.2f MiB\n", $2 / 1024 }'

echo "== the storage root after the sessions"
find "$work/store" -type f 2>/dev/null | sed "s|$work/store/|  |" || true
[ -d "$work/store" ] || echo "  (not created)"

echo "== shared objects Zerith loads"
# A static Zerith (the default) has no program interpreter, and ldd fails on it.
if readelf --program-headers "$zerith" | grep -q 'INTERP'; then
  ldd "$zerith" | awk '{ print "  " $1 }'
else
  echo "  none: it is linked statically"
fi
