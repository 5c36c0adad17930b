#!/usr/bin/env bash
# The scripts that build, run in a folder whose path CMake cannot build in, say so in one
# sentence naming the folder and the character and stop before they install or build anything.
# Runs copies of the scripts in such folders, with a step that installs the packages which
# only notes that it ran.
#   folder-refused.sh <source folder>
set -uo pipefail
source=$1
: "${XDG_RUNTIME_DIR:?runs through tests/support/private-home.sh}"
failed=0
# folder CHARACTER: the repository's copy in a folder whose name holds CHARACTER.
for character in '"' '\' ';'; do
  parent="$HOME/say ${character}hi"
  repository=$parent/repository
  mkdir -p "$repository/scripts" "$repository/fuzz"
  cp "$source"/scripts/*.sh "$repository/scripts/"
  cp "$source/fuzz/build.sh" "$repository/fuzz/"
  printf '#!/bin/sh\ntouch "%s/installed"\nexit 3\n' "$HOME" >"$repository/scripts/deps.sh"
  for script in scripts/test.sh scripts/run.sh scripts/mcp.sh fuzz/build.sh; do
    rm -f "$HOME/installed"
    status=0
    (cd "$HOME" && "$repository/$script" </dev/null >"$HOME/out" 2>"$HOME/err") || status=$?
    said=$(cat "$HOME/err")
    expected="Zerith cannot be built in $repository: CMake cannot build in a folder whose path holds any of \" \\ ; # | (this one holds $character), so clone the repository into another folder."
    if [ "$status" -ne 1 ] || [ "$said" != "$expected" ] || [ -s "$HOME/out" ] || [ -e "$HOME/installed" ] ||
      [ "$(ls -A "$parent")" != repository ] || [ -e "$repository/build" ]; then
      echo "$script in $parent: exit $status$([ -e "$HOME/installed" ] && echo ", installed packages")"
      echo "  said: $said"
      echo "  expected: $expected"
      failed=1
    fi
  done
done
exit "$failed"
