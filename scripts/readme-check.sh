#!/usr/bin/env bash
# Runs the commands of the README and of docs/building.md (the build's programs beside
# scripts/run.sh, the build's desktop entry) in their order, headless (a private X server and
# session bus), and checks what each prints and where the windows they open stand. Everything
# runs with a home folder and a runtime folder of its own, which must be empty at the end: nothing
# is written outside the repository's build/. For a machine without a battery, where
# scripts/run.sh runs the demo. It leaves out scripts/test.sh (CI runs it), installs the desktop
# entry and the installation for one user into its own home folder, not the real one, and the
# installation for everyone through su - into a folder of its own (DESTDIR). It removes
# build/demo-run/ first, so that its scripts/run.sh starts on a fresh demo. About 20 seconds
# once build/ is built.
#   scripts/readme-check.sh        (or: dbus-run-session -- scripts/readme-check.sh)
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/run-env.sh
if has_battery; then
  echo "This machine has a battery: scripts/run.sh would run on it, not on the demo." >&2
  exit 2
fi
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
  exec dbus-run-session -- "$0" "$@"
fi

scratch=$(mktemp -d)
git status --porcelain --untracked-files=all >"$scratch/status"
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
# A private X server of 1600 × 1000 without a window manager: windows stand where they ask.
exec {display_fd}>"$scratch/display"
Xvfb -displayfd "$display_fd" -screen 0 1600x1000x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
xvfb=$!
trap 'cleanup; kill "$xvfb" 2>/dev/null' EXIT
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$scratch/display")" QT_QPA_PLATFORM=xcb
export HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME WAYLAND_DISPLAY ZERITH_SYSFS_ROOT ZERITH_STORE_ROOT

# The frames ("x y width height") of the top-level windows on screen, one a line.
frames() {
  local id info
  for id in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}'); do
    info=$(xwininfo -id "$id" 2>/dev/null) || continue
    [[ $info == *IsViewable* ]] || continue
    awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2}
      END {print x, y, w, h}' <<<"$info"
  done | sort
}
# The frames that came since `frames >"$scratch/before"`.
new_frames() { frames | comm -13 "$scratch/before" -; }

failures=0
# check NAME EXPECTED STATUS OUTPUT PATTERN: the command exited with EXPECTED and its output
# matches PATTERN (an extended regular expression; "" for no output at all).
check() {
  local name=$1 expected=$2 status=$3 output=$4 pattern=$5
  printf '$ %s\n' "$name"
  printf '%s\n' "${output:-(nothing)}" | sed 's/^/  /' | head -n 12
  if [ "$status" != "$expected" ]; then
    echo "  FAILED: exit $status, expected $expected"
    failures=$((failures + 1))
  elif { [ -z "$pattern" ] && [ -n "$output" ]; } || { [ -n "$pattern" ] && ! printf '%s' "$output" | grep -Eq -- "$pattern"; }; then
    echo "  FAILED: the output does not match: $pattern"
    failures=$((failures + 1))
  else
    echo "  ok (exit $status)"
  fi
}
# run NAME EXPECTED-STATUS PATTERN COMMAND...: runs COMMAND, standard output and error together.
run() {
  local name=$1 expected=$2 pattern=$3 output status
  shift 3
  output=$("$@" 2>&1)
  status=$?
  check "$name" "$expected" "$status" "$output" "$pattern"
}
# window NAME FRAME COMMAND...: COMMAND opens one window and keeps running; it passes when it
# still runs after three seconds and its window stands at FRAME ("x y width height").
window() {
  local name=$1 frame=$2 pid status
  shift 2
  frames >"$scratch/before"
  "$@" >"$scratch/window.log" 2>&1 &
  pid=$!
  sleep 3
  if kill -0 "$pid" 2>/dev/null; then
    status=running
    check "$name" running "$status" "$(cat "$scratch/window.log"; new_frames | sed 's/^/window at /')" "^window at $frame\$"
    kill "$pid"
    wait "$pid" 2>/dev/null
  else
    wait "$pid"
    check "$name" running "$?" "$(cat "$scratch/window.log")" "."
  fi
}

# Run: the build and the application on the demo battery.
rm -rf build/demo-run
scripts/run.sh >"$scratch/run.out" 2>"$scratch/run.log" &
app=$!
for _ in $(seq 1 600); do
  grep -q "No battery on this machine" "$scratch/run.log" && break
  kill -0 "$app" 2>/dev/null || break
  sleep 1
done
# The build prints no compiler warning; the linker's two about the static Zerith are the
# ones docs/building.md names (the static Zerith).
compiler_warnings=$(grep 'warning:' "$scratch/run.log" | grep -vc 'in statically linked applications requires')
check "scripts/run.sh (and the compiler's warnings of its build)" 0 "$compiler_warnings" \
  "$(grep -E 'warning:|No battery' "$scratch/run.log")" "No battery on this machine: using a copy of the demo battery in .*/build/demo-run/sys, storage in .*/build/demo-run/store"
# Until the application answers.
for _ in $(seq 1 60); do
  scripts/with-run.sh build/app/Zerith --intent battery-health >/dev/null 2>&1 && break
  sleep 0.5
done

for file in build/widget/ZerithWidget build/packaging/zerith.desktop; do
  [ -e "$file" ]
  check "built $file" 0 $? "$(ls -l "$file" 2>&1)" "$file"
done
run "build/app/Zerith --version" 0 '^Zerith [0-9]+\.[0-9]+\.[0-9]+' build/app/Zerith --version

# Links: the dashboard (760 × 520) and the settings window (500 wide), both in the middle.
sleep 1
frames >"$scratch/before"
run "scripts/with-run.sh build/app/Zerith zerith://tab/health zerith://settings/about" 0 "" \
  scripts/with-run.sh build/app/Zerith zerith://tab/health zerith://settings/about
sleep 2
check "they opened the dashboard and the settings window in the middle of the screen" 0 0 \
  "$(new_frames | sed 's/^/window at /' | paste -sd ';')" "^window at 420 240 760 520;window at 550 [0-9]+ 500 [0-9]+$"
run "scripts/with-run.sh build/app/Zerith zerith://tab/devices (no such tab)" 2 'is no link it knows' \
  scripts/with-run.sh build/app/Zerith zerith://tab/devices
# The build's desktop set-up and its undo, as docs/building.md writes them, with the XDG folders
# moved: the handler is found there, and the undo leaves nothing behind (the last check below).
doc_block() {  # the indented lines of docs/building.md from the one that starts with $1, to a blank line
  awk -v first="$1" 'index($0, "    " first) == 1 {on = 1} on && /^$/ {exit} on {sub(/^    /, ""); print}' docs/building.md
}
if command -v xdg-mime >/dev/null; then
  install_block=$(doc_block 'desktop-file-install --dir')
  undo_block=$(doc_block 'data=${XDG_DATA_HOME')
  if [ -z "$install_block" ] || [ -z "$undo_block" ]; then
    echo "docs/building.md has no desktop set-up or no undo"
    failures=$((failures + 1))
  fi
  run "the desktop set-up (XDG_DATA_HOME and XDG_CONFIG_HOME set)" 0 '^zerith.desktop$' \
    env XDG_DATA_HOME="$HOME/data" XDG_CONFIG_HOME="$HOME/config" bash -ec \
    "$install_block"$'\n''xdg-mime query default x-scheme-handler/zerith'
  run "its undo" 0 "" env XDG_DATA_HOME="$HOME/data" XDG_CONFIG_HOME="$HOME/config" bash -c "$undo_block"
else
  echo "(xdg-mime is not installed: package xdg-utils)"
fi

# Intents.
run "scripts/with-run.sh build/app/Zerith --intent charge-full --hours 4" 0 '.' \
  scripts/with-run.sh build/app/Zerith --intent charge-full --hours 4
run "scripts/with-run.sh build/app/Zerith --intent set-limit on" 0 '.' \
  scripts/with-run.sh build/app/Zerith --intent set-limit on
run "scripts/with-run.sh build/app/Zerith --intent battery-health --json" 0 '^\{.*\}$' \
  scripts/with-run.sh build/app/Zerith --intent battery-health --json
run "build/app/Zerith --intent battery-health --hours 2 (bad arguments)" 2 '.' \
  scripts/with-run.sh build/app/Zerith --intent battery-health --hours 2

# The widget: the small family at the desktop's top left, the medium one under it, the toggle
# at the top right.
window "scripts/with-run.sh build/widget/ZerithWidget --family small" "16 16 170 170" \
  scripts/with-run.sh build/widget/ZerithWidget --family small
window "scripts/with-run.sh build/widget/ZerithWidget --family medium" "16 202 364 170" \
  scripts/with-run.sh build/widget/ZerithWidget --family medium
window "scripts/with-run.sh build/widget/ZerithWidget --control" "1344 40 240 [0-9]+" \
  scripts/with-run.sh build/widget/ZerithWidget --control
run "scripts/with-run.sh build/widget/ZerithWidget --control-set on" 0 "" \
  scripts/with-run.sh build/widget/ZerithWidget --control-set on

# The MCP server.
run "echo '{…get_battery_status…}' | scripts/mcp.sh" 0 '"id":1,"jsonrpc":"2.0","result":\{"content":\[\{"text":"\{.*\\"percent\\":' \
  sh -c "echo '{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":\"get_battery_status\"}}' | scripts/mcp.sh 2>/dev/null"

# Ctrl-C's signal ends the application, which saves its ledgers.
kill -INT "$app"
wait "$app"
status=$?
app=
check "Ctrl-C ends scripts/run.sh's application" 0 "$status" "$(tail -n 3 "$scratch/run.log")" '.'

# The gallery.
run "cmake --build build --target ZerithGallery && QT_QPA_PLATFORM=offscreen build/app/ZerithGallery build/screens/gallery" \
  0 '.' sh -c 'cmake --build build --target ZerithGallery >/dev/null && QT_QPA_PLATFORM=offscreen build/app/ZerithGallery build/screens/gallery'
check "build/screens/gallery holds the PNGs" 0 0 "$(find build/screens/gallery -name '*.png' | wc -l) PNG files" '^[1-9][0-9]* PNG'

# The README's installation for one user, into the home folder of this check, and its
# uninstallation (without sudo, as the README has it for ~/.local): the installed Zerith runs,
# the installed entry starts it, and no file is left; the lines that remove the link handler and
# the autostart entry leave neither. The installation for everyone through su - runs with an su
# that runs root's command from its own home folder, its files moved under the check's folder
# (DESTDIR, and the same folder in front of /usr/local in the command that removes them).
readme_line() { grep -m1 -F "    $1" README.md | sed 's/^    //'; }
install_line=$(readme_line 'cmake --install build --prefix ~/.local')
uninstall_line=$(readme_line "xargs -d '\n' rm -f < ~/.local")
handler_line=$(readme_line 'xdg-mime default')
autostart_line=$(readme_line 'rm -f "${XDG_CONFIG_HOME:-$HOME/.config}/autostart/')
unhandler_line=$(readme_line "sed -i '/^x-scheme-handler")
run "$install_line" 0 '^-- Install configuration' bash -c "$install_line"
run "~/.local/bin/Zerith --version" 0 '^Zerith [0-9]+\.[0-9]+\.[0-9]+' "$HOME/.local/bin/Zerith" --version
run "the installed desktop entry starts the installed Zerith" 0 '^4$' \
  grep -c "^Exec=\"\?$HOME/.local/bin/Zerith\"\? " "$HOME/.local/share/applications/zerith.desktop"
if command -v xdg-mime >/dev/null; then
  run "$handler_line" 0 "" bash -c "$handler_line"
fi
mkdir -p "$HOME/.config/autostart"
printf '[Desktop Entry]\nType=Application\nExec=%s\n' "$HOME/.local/bin/Zerith" >"$HOME/.config/autostart/com.quorvane.tidecap.desktop"
run "$uninstall_line" 0 "" bash -c "$uninstall_line"
check "no installed file is left" 0 0 "$(find "$HOME/.local" -type f 2>/dev/null | head -n 10)" ""
run "$autostart_line" 0 "" bash -c "$autostart_line"
run "$unhandler_line" 0 "" bash -c "$unhandler_line"
check "neither the autostart entry nor the handler line is left" 0 0 \
  "$(cat "$HOME/.config/autostart"/* 2>/dev/null; grep zerith "$HOME/.config/mimeapps.list" 2>/dev/null)" ""
# What xdg-mime made and the lines above left empty.
grep -qs '^[^[]' "$HOME/.config/mimeapps.list" || rm -f "$HOME/.config/mimeapps.list"
find "$HOME/.local" "$HOME/.config" -depth -type d -empty -delete 2>/dev/null
su_install=$(readme_line 'su - -c "cmake --install')
su_uninstall=$(readme_line 'su - -c "xargs -d')
root_home=$scratch/root-home root_dest=$scratch/root-dest
mkdir -p "$root_home"
# su - -c COMMAND as root's login starts it: in root's home folder, in a shell of its own.
su() { [ "$1" = - ] && [ "$2" = -c ] && (cd "$root_home" && DESTDIR="$root_dest" bash -c "$3"); }
export -f su
export root_home root_dest
run "$su_install (its files under DESTDIR)" 0 '^-- Install configuration' bash -c "$su_install"
run "the installed Zerith for everyone" 0 '^Zerith [0-9]+\.[0-9]+\.[0-9]+' "$root_dest/usr/local/bin/Zerith" --version
sed "s|^|$root_dest|" "$root_dest/usr/local/share/doc/zerith/install_manifest.txt" >"$scratch/moved_manifest"
run "$su_uninstall (from DESTDIR)" 0 "" bash -c "${su_uninstall//\/usr\/local\/share\/doc\/zerith\/install_manifest.txt/$scratch/moved_manifest}"
check "no file of the installation for everyone is left" 0 0 "$(find "$root_dest" -type f 2>/dev/null | head -n 10)" ""
unset -f su

# Nothing of the application's, the commands' beside it or the gallery's in the home folder.
check "nothing written to the home folder" 0 0 "$(cd "$HOME" && find . -mindepth 1 | head -n 10)" ""

# Nothing new in the repository outside build/.
check "nothing new in the repository outside build/" 0 0 \
  "$(git status --porcelain --untracked-files=all | diff "$scratch/status" - | grep '^[<>]' | head -n 10)" ""

echo
if ((failures)); then
  echo "$failures of the commands did not do what the README and docs/building.md say."
  exit 1
fi
echo "Every command did what the README and docs/building.md say."
