#!/usr/bin/env bash
# Times whole `Zerith --mcp` sessions on the demo battery, as an agent starts them: process
# start, initialize, tools/list, one get_battery_status call, end of input. Prints the wall
# time (hyperfine when installed: apt-get install hyperfine; else a loop of runs) and the peak
# resident memory.
# Usage: bench/mcp_session.sh [path to Zerith] [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
zerith=${1:-$root/build-ci/app/Zerith}
runs=${2:-200}
[ -x "$zerith" ] || { echo "no executable at $zerith (build it first)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ZERITH_SYSFS_ROOT=$root/demo/sys ZERITH_STORE_ROOT=$work/store
cat >"$work/session.jsonl" <<'JSON'
{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},"clientInfo":{"name":"bench","version":"1"}}}
{"jsonrpc":"2.0","method":"notifications/initialized"}
{"jsonrpc":"2.0","id":2,"method":"tools/list"}
{"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"get_battery_status","arguments":{}}}
JSON

replies=$("$zerith" --mcp <"$work/session.jsonl" | wc -l)
[ "$replies" -eq 3 ] || { echo "expected 3 replies, got $replies" >&2; exit 1; }

echo "== wall time per session ($runs runs)"
if command -v hyperfine >/dev/null; then
  # hyperfine measures the shell it starts the session through and subtracts it.
  hyperfine --warmup 20 --runs "$runs" "$zerith --mcp < $work/session.jsonl"
else
  start=$(date +%s%N)
  for ((i = 0; i < runs; i++)); do "$zerith" --mcp <"$work/session.jsonl" >/dev/null; done
  end=$(date +%s%N)
  awk -v ns=$((end - start)) -v n="$runs" 'BEGIN { printf "mean %.2f ms (including the shell loop)\n", ns / n / 1e6 }'
fi

echo "== peak resident memory"
/usr/bin/time -v "$zerith" --mcp <"$work/session.jsonl" 2>&1 >/dev/null |
  awk -F': ' '/Maximum resident set size/ { printf "%.2f MiB\n", $2 / 1024 }'

echo "== shared objects loaded"
ldd "$zerith" | awk '{ print "  " $1 }'
