#!/usr/bin/env bash
# The commands that allow Zerith to switch the limit, taken from a document as it stands (the page
# on allowing it, a copy of it, or the README), run as a user would type them: from `start`, with
# a Debian user's PATH (/usr/local/bin:/usr/bin:/bin, no /usr/sbin), the line that enters the
# rule's folder, then the sudo block, and, apart, the su block. sudo and su are stood in for as
# Debian 12 has them: sudo runs a program with its secure_path; `su -c` keeps the user's PATH and
# folder, `su - -c` starts root's login (root's PATH, root's home folder). groupadd, usermod,
# install and udevadm are stand-ins that only note how they were called, in root's PATH alone
# (groupadd and usermod, as in /usr/sbin) or everywhere (install and udevadm, as in /usr/bin):
# nothing of the machine is touched. groupadd keeps the groups it made and, as Debian's does,
# refuses to make one again without -f. Each form runs twice, for two users of the machine (the
# second meets the group the first made), and must each time create the group or find it, add
# that user, install the rule from its folder and make udev read it again, as root.
#   access-commands.sh <document> [<start folder>, the home folder without one]
set -euo pipefail
document=$1
start=${2:-$HOME}
: "${XDG_RUNTIME_DIR:?runs through tests/support/private-home.sh}"
rule=90-zerith-charge-threshold.rules
work=$(mktemp -d "$HOME/access.XXXXXX")
standins=$work/sbin
mkdir -p "$standins" "$work/root"

# The document's indented block from the line that starts with $1 to a blank line, unindented.
block() {
  awk -v first="$1" 'index($0, "    " first) == 1 {on = 1} on && /^$/ {exit} on {sub(/^    /, ""); print}' "$document"
}
enter=$(block 'cd ' | head -n 1)
with_sudo=$(block 'sudo groupadd')
with_su=$(block "su - -c \"cd '")
for name in enter with_sudo with_su; do
  [ -n "${!name}" ] || { echo "$document has no $name block"; exit 1; }
done
# A program named by its absolute path would run the machine's own, not a stand-in.
if grep -Eq '(^|[ ;&|("])/(usr/)?s?bin/' <<<"$with_sudo"$'\n'"$with_su"; then
  echo "the commands name a program by its path; this test cannot stand in for it"
  exit 1
fi

# A stand-in notes who ran it (root or the user), with what, in which folder.
cat >"$standins/standin" <<'EOF'
#!/bin/sh
printf '%s %s %s | %s\n' "${STANDIN_AS:-user}" "$(basename "$0")" "$*" "$PWD" >>"$STANDIN_LOG"
# groupadd [-f] [--system] GROUP refuses, as the real one does, a group that exists, unless -f.
if [ "$(basename "$0")" = groupadd ]; then
  force=0
  for argument; do [ "$argument" = -f ] || [ "$argument" = --force ] && force=1; group=$argument; done
  if grep -qx "$group" "$STANDIN_GROUPS" 2>/dev/null; then
    [ "$force" = 1 ] && exit 0
    echo "groupadd: group '$group' already exists" >&2
    exit 9
  fi
  echo "$group" >>"$STANDIN_GROUPS"
fi
# install -m MODE SOURCE FOLDER fails, as the real one does, where the source is not found.
if [ "$(basename "$0")" = install ] && [ ! -f "$3" ]; then
  echo "install: cannot stat '$3': No such file or directory" >&2
  exit 1
fi
EOF
chmod +x "$standins/standin"
for program in groupadd usermod install udevadm; do ln -s standin "$standins/$program"; done
user_path=/usr/local/bin:/usr/bin:/bin
root_path=$standins:/usr/local/bin:/usr/bin:/bin

# The user's shell: su and sudo as Debian's, install and udevadm found as the stand-ins.
run_as_user() {  # run_as_user <log> <commands> [<user name>, tester without one]
  env -i HOME="$HOME" USER="${3:-tester}" LOGNAME="${3:-tester}" PATH="$user_path" STANDIN_LOG="$1" \
    STANDIN_GROUPS="$work/groups" STANDINS="$standins" ROOT_PATH="$root_path" ROOT_HOME="$work/root" bash -c '
    install() { "$STANDINS/install" "$@"; }
    udevadm() { "$STANDINS/udevadm" "$@"; }
    sudo() { env -i HOME="$ROOT_HOME" USER=root LOGNAME=root PATH="$ROOT_PATH" STANDIN_AS=root \
      STANDIN_LOG="$STANDIN_LOG" STANDIN_GROUPS="$STANDIN_GROUPS" "$@"; }
    su() {
      local login=0 command=
      while [ $# -gt 0 ]; do
        case $1 in
          -|-l|--login) login=1 ;;
          -c) command=$2; shift ;;
          *) echo "su: this stand-in takes -, -l and -c only" >&2; return 1 ;;
        esac
        shift
      done
      if [ "$login" = 1 ]; then
        (cd "$ROOT_HOME" && env -i HOME="$ROOT_HOME" USER=root LOGNAME=root PATH="$ROOT_PATH" STANDIN_AS=root \
          STANDIN_LOG="$STANDIN_LOG" STANDIN_GROUPS="$STANDIN_GROUPS" bash -c "$command")
      else
        STANDIN_AS=root bash -c "$command"
      fi
    }
    export -f install udevadm
    set -e
    cd "$0"
    eval "$1"' "$start" "$2"
}

failed=0
for form in with_sudo with_su; do
  log=$work/$form.log
  : >"$log"
  rm -f "$work/groups"
  folder=$(cd "$start" && eval "$enter" >/dev/null && pwd)
  expected=
  for user in tester other; do
    status=0
    output=$(run_as_user "$log" "$enter"$'\n'"${!form}" "$user" 2>&1) || status=$?
    [ "$status" -eq 0 ] || break
    expected+="root groupadd -f --system zerith
root usermod -aG zerith $user
root install -m 644 $rule /etc/udev/rules.d/ | $folder
root udevadm control --reload
root udevadm trigger --subsystem-match=power_supply
"
  done
  expected=${expected%$'\n'}
  # The folder is noted only where it matters: where install finds the rule.
  actual=$(sed -E '/ install /!s/ \| .*$//' "$log")
  if [ "$status" -ne 0 ] || [ "$actual" != "$expected" ] || [ ! -f "$folder/$rule" ]; then
    echo "FAILED: the $form form in $document, for a second user too (exit $status)"
    printf -- '--- it ran:\n%s\n--- where it should have run:\n%s\n--- it printed:\n%s\n' "$actual" "$expected" "$output"
    failed=1
  fi
done

# The stand-ins hold Debian's fault: a plain su keeps the user's PATH, where groupadd is not.
: >"$work/plain.log"
if run_as_user "$work/plain.log" 'su -c "groupadd --system zerith"' >"$work/plain.out" 2>&1 ||
  ! grep -q 'groupadd: command not found' "$work/plain.out"; then
  echo "FAILED: a plain su found groupadd: $(cat "$work/plain.out")"
  failed=1
fi
((failed == 0)) && echo "both forms of $document allow the limit from $start"
exit "$failed"
