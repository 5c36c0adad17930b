#!/usr/bin/env bash
# Builds the fuzz harnesses with clang's libFuzzer, AddressSanitizer and UBSan: the preset
# "fuzz" (build-fuzz/) compiles the libraries with coverage and links one program per harness.
#   fuzz/build.sh                 then e.g.  build-fuzz/fuzz/fuzz_mcp_respond -max_len=4096 corpus/
#   fuzz/build.sh mcp_respond     builds one (CMAKE_BUILD_PARALLEL_LEVEL sets the jobs)
# Needs clang and its libFuzzer runtime (libclang-rt-14-dev). Not run by CI, which only
# builds them (as fuzz_replay, with g++).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/folder-check.sh
cmake --preset fuzz >/dev/null
if [ $# -gt 0 ]; then
  cmake --build --preset fuzz --target "${@/#/fuzz_}"
else
  cmake --build --preset fuzz
fi
echo "harnesses in build-fuzz/fuzz"
