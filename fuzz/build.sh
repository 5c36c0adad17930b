#!/usr/bin/env bash
# Builds the fuzz harnesses with clang's libFuzzer, AddressSanitizer and UBSan. Each harness
# and the sources it fuzzes are compiled with coverage; the rest comes from an existing build
# (default build-ci: run `cmake --build build-ci --target ZerithServices` first).
#   fuzz/build.sh [build-dir]      then e.g.  build-fuzz/mcp_respond -max_len=4096 corpus/
#   ONLY=calendar_file SOURCES=app/platform/EventKitCalendar.cpp fuzz/build.sh   builds one
# Not part of CI: a developer's tool for the decoders of outside input.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${1:-$root/build-ci}
out=$root/build-fuzz
mkdir -p "$out"
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -I"$root/core" -I"$root/app" $(pkg-config --cflags icu-uc libical))
libs=("$build/app/libZerithServices.a" "$build/core/libCellwright.a"
      $(pkg-config --libs icu-uc icu-i18n libical) -lspdlog -lfmt -lcrypto -lpthread)

harness() {  # name, sources under test
  local name=$1; shift
  local sources=()
  for s in "$@"; do sources+=("$root/$s"); done
  clang++ "${flags[@]}" "$here/$name.cpp" "${sources[@]}" "${libs[@]}" -o "$out/$name"
}

[ -n "${ONLY:-}" ] && { harness "$ONLY" ${SOURCES:-}; exit 0; }
harness outside_json
harness mcp_respond core/mcp/MCP.cpp
harness stored_ledgers core/ledgers/UsageLedger.cpp core/ledgers/SmartTopUp.cpp
harness unit_names app/platform/RusageEnergySource.cpp
harness calendar_file app/platform/EventKitCalendar.cpp
echo "harnesses in $out"
