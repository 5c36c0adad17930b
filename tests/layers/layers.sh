#!/usr/bin/env bash
# Dependencies point one way: views → poller → rules, ledgers and platform → model and texts.
# Fails on any #include that reaches up: the library Cellwright (core/) includes nothing of the
# application, the platform layer (D-Bus readers included) nothing of the poller, the server or
# the screens, and the poller and the server nothing of the screens.
set -euo pipefail
src=${1:?usage: layers.sh <source folder>}
cd "$src"
views='dashboard|panel|settings|shell|notch|run|loop|visual'
bad=0
check() {  # folder, pattern of include roots it must not use, what it is
  local hits
  hits=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($2)/" "$1" --include='*.hpp' --include='*.cpp' --include='*.in' || true)
  if [ -n "$hits" ]; then
    printf '%s includes a layer above it:\n%s\n' "$3" "$hits"
    bad=1
  fi
}
check core "platform|poller|server|$views" "core/ (Cellwright)"
check app/platform "poller|server|$views" "app/platform/"
check app/poller "server|$views" "app/poller/"
check app/server "poller|$views" "app/server/"
exit $bad
