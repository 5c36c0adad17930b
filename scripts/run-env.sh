# Sourced by the run scripts: has_battery, and demo_environment, which gives a machine without a
# battery the demo's environment. scripts/run.sh and scripts/with-run.sh both take it from here,
# so a command given through scripts/with-run.sh reaches the application scripts/run.sh started.

# True when this machine has a system battery.
has_battery() {
  local supply
  for supply in /sys/class/power_supply/*; do
    [ "$(cat "$supply/type" 2>/dev/null)" = Battery ] || continue
    [ "$(cat "$supply/scope" 2>/dev/null || echo System)" = System ] && return 0
  done
  return 1
}

# Unless ZERITH_SYSFS_ROOT is set or the machine has a battery (then it returns 1 and changes
# nothing), exports the demo's environment, all of it under build/demo-run/ of the repository
# (demo set to it): the copy of the demo battery (sys), the storage root (store, which also holds
# the settings files), and the XDG folders the application and Qt write to under the home folder
# otherwise (config, with the autostart entry; cache; data; state).
demo_environment() {
  [ -z "${ZERITH_SYSFS_ROOT:-}" ] && ! has_battery || return 1
  local repository
  repository=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  demo=$repository/build/demo-run
  # Desktop entries of the user's own applications still name the apps in the energy lists.
  local data=${XDG_DATA_HOME:-$HOME/.local/share}
  export XDG_DATA_DIRS=$data:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}
  export ZERITH_SYSFS_ROOT=$demo/sys ZERITH_STORE_ROOT=$demo/store
  export XDG_CONFIG_HOME=$demo/config XDG_CACHE_HOME=$demo/cache XDG_DATA_HOME=$demo/data XDG_STATE_HOME=$demo/state
}
