#!/usr/bin/env bash
# Installs the official MCP TypeScript SDK, pinned by the lock file beside this script, into a
# folder of the build tree, and puts the client test next to it so Node finds the package.
# Usage: install-sdk.sh <folder>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dest=$1
for tool in node npm; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/deps.sh installs it" >&2; exit 1; }
done
mkdir -p "$dest"
cp "$here/package.json" "$here/package-lock.json" "$here/mcp-client.mjs" "$dest/"
# Reinstall only when the lock file changed since the last install.
if [ -f "$dest/node_modules/@modelcontextprotocol/sdk/package.json" ] && cmp -s "$here/package-lock.json" "$dest/.installed-lock.json"; then
  exit 0
fi
cd "$dest"
# The lock file pins every package with its checksum; no install scripts run.
npm ci --ignore-scripts --no-audit --no-fund --loglevel=error
cp package-lock.json .installed-lock.json
