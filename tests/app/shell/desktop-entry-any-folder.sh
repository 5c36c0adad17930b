#!/usr/bin/env bash
# The desktop entry of a build in a folder whose name holds a space, a non-ASCII letter and the
# characters the Exec key reserves: the generator writes it, desktop-file-validate passes it, and
# its Exec lines quote the program's path and escape it twice, once for the quoting and once
# for the string value (a backslash in the path is four in the file).
#   desktop-entry-any-folder.sh <ZerithDesktopEntry> <desktop-file-validate>
set -euo pipefail
generator=$1
validate=$2
: "${HOME:?runs through tests/support/private-home.sh}"
folder="$HOME/zé dir/it's @ ~ , ( ) & \$x \`y\` \\ 100%"
mkdir -p "$folder"
entry=$folder/packaging/zerith.desktop
"$generator" "$entry" "$folder/app/Zerith" "$folder/packaging/icons"
"$validate" "$entry"
# The path as the Exec key holds it: " ` $ \ escaped inside the quotes, "%" doubled, and then
# every backslash doubled once more for the string value.
quoted="\"$HOME/zé dir/it's @ ~ , ( ) & \\\\\$x \\\\\`y\\\\\` \\\\\\\\ 100%%/app/Zerith\""
expected="Exec=$quoted %U
Exec=$quoted --intent charge-full --hours 8 --notify
Exec=$quoted --intent set-limit on --notify
Exec=$quoted --intent battery-health --notify"
actual=$(grep '^Exec=' "$entry")
if [ "$actual" != "$expected" ]; then
  printf 'the Exec lines are\n%s\nwhere they should be\n%s\n' "$actual" "$expected"
  exit 1
fi
# The icons of the actions are named by their paths, a backslash escaped.
icon="Icon=$HOME/zé dir/it's @ ~ , ( ) & \$x \`y\` \\\\ 100%/packaging/icons/zerith-charge-full.png"
grep -qxF "$icon" "$entry" || { echo "no line $icon"; grep '^Icon=' "$entry"; exit 1; }
echo "ok: $(grep -c '^Exec=' "$entry") Exec lines"
