#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test: the build with
# CMAKE_BUILD_PARALLEL_LEVEL jobs where that is set, else one per core; the tests with
# CTEST_PARALLEL_LEVEL jobs where that is set, else as many as the build.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/folder-check.sh
scripts/deps.sh run test
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "${CTEST_PARALLEL_LEVEL:-$jobs}"
