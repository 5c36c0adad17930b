#!/usr/bin/env bash
# The scripts that build take the number of jobs from CMAKE_BUILD_PARALLEL_LEVEL where it is set,
# else one per core, and scripts/test.sh runs the tests with CTEST_PARALLEL_LEVEL jobs where that
# is set, else with as many as the build. Runs copies of the scripts whose cmake, ctest and nproc
# only note how they were called.
#   build-jobs.sh <source folder>
set -uo pipefail
source=$1
: "${XDG_RUNTIME_DIR:?runs through tests/support/private-home.sh}"
repository=$HOME/repository
tools=$HOME/tools
mkdir -p "$repository/scripts" "$tools"
cp "$source"/scripts/*.sh "$repository/scripts/"
printf '#!/bin/sh\n' >"$repository/scripts/deps.sh"
for tool in cmake ctest; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\n' "$tool" "$HOME" >"$tools/$tool"
done
printf '#!/bin/sh\necho 7\n' >"$tools/nproc"
chmod +x "$tools"/* "$repository/scripts/deps.sh"
export PATH=$tools:$PATH
unset CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL
failed=0
# jobs SETTINGS SCRIPT EXPECTED: the build and test calls of SCRIPT run with SETTINGS ("-" for
# none), one a line.
jobs() {
  local settings=$1 script=$2 expected=$3 calls
  rm -f "$HOME/calls"
  (
    cd "$repository"
    [ "$settings" = - ] || export $settings
    if [ "$script" = scripts/build-zerith.sh ]; then source scripts/build-zerith.sh Zerith; else "$script"; fi
  ) >/dev/null 2>&1
  calls=$(grep -E '^cmake --build|^ctest' "$HOME/calls" 2>/dev/null)
  if [ "$calls" != "$expected" ]; then
    printf '%s with %s called\n%s\n  expected\n%s\n' "$script" "$settings" "$calls" "$expected"
    failed=1
  fi
}
jobs - scripts/test.sh $'cmake --build --preset ci -j 7\nctest --preset ci -j 7'
jobs CMAKE_BUILD_PARALLEL_LEVEL=3 scripts/test.sh $'cmake --build --preset ci -j 3\nctest --preset ci -j 3'
jobs CTEST_PARALLEL_LEVEL=2 scripts/test.sh $'cmake --build --preset ci -j 7\nctest --preset ci -j 2'
jobs "CMAKE_BUILD_PARALLEL_LEVEL=3 CTEST_PARALLEL_LEVEL=2" scripts/test.sh $'cmake --build --preset ci -j 3\nctest --preset ci -j 2'
jobs - scripts/build-zerith.sh 'cmake --build build -j 7 --target Zerith'
jobs CMAKE_BUILD_PARALLEL_LEVEL=3 scripts/build-zerith.sh 'cmake --build build -j 3 --target Zerith'
exit "$failed"
