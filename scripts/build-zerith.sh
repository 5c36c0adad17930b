# Sourced by the run scripts: builds Zerith (output on standard error, so standard output
# stays the program's) and defines has_battery, true when this machine has a system battery.
scripts/deps.sh >&2
cmake --preset default >&2
cmake --build build -j "$(nproc)" --target Zerith >&2

has_battery() {
  local supply
  for supply in /sys/class/power_supply/*; do
    [ "$(cat "$supply/type" 2>/dev/null)" = Battery ] || continue
    [ "$(cat "$supply/scope" 2>/dev/null || echo System)" = System ] && return 0
  done
  return 1
}
