# Sourced by the run scripts with the targets to build: installs what building and running needs
# (not what the tests need) and builds them in build/ (output on standard error, so standard
# output stays the program's), with CMAKE_BUILD_PARALLEL_LEVEL jobs where that is set, else one
# per core.
source scripts/folder-check.sh
scripts/deps.sh run >&2
cmake --preset default >&2
cmake --build build -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target "$@" >&2
