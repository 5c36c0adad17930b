# Sourced by the run scripts with the targets to build: builds them in build/ (output on
# standard error, so standard output stays the program's).
scripts/deps.sh >&2
cmake --preset default >&2
cmake --build build -j "$(nproc)" --target "$@" >&2
