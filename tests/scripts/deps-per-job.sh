#!/usr/bin/env bash
# Each script installs only what its own job needs: scripts/run.sh and scripts/mcp.sh what
# building and running takes, scripts/test.sh the tests' packages too. Where there is no apt, the
# packages step installs nothing, names what is missing and stops the script, or lets it go on
# when nothing is. Where there is apt but no sudo, it names the packages and the su - command that
# installs them, and stops. Runs copies of the scripts on a PATH of this machine's programs where
# apt-get, dpkg-query, sudo, su, id, cmake and ctest only note how they were called or stand in.
#   deps-per-job.sh <source folder>
set -uo pipefail
source=$1
: "${XDG_RUNTIME_DIR:?runs through tests/support/private-home.sh}"
repository=$HOME/repository
mkdir -p "$repository/scripts"
cp "$source"/scripts/*.sh "$repository/scripts/"
real_pkg_config=$(command -v pkg-config) || { echo "pkg-config is missing"; exit 1; }

# stub FILE TEXT: FILE becomes a program of its own holding TEXT. It is removed first: FILE may be a
# link to one of the machine's programs, which writing through it would overwrite.
stub() {
  rm -f "$1"
  printf '%s\n' "$2" >"$1"
  chmod +x "$1"
}
# programs FOLDER: FOLDER holds every program of the PATH but the package tools, the build
# tools, Node and npm, and stubs that write their calls to $HOME/calls.
programs() {
  local folder=$1 directory program
  mkdir -p "$folder"
  IFS=: read -ra directories <<<"$PATH"
  for directory in "${directories[@]}"; do
    for program in "$directory"/*; do
      [ -x "$program" ] && [ ! -e "$folder/${program##*/}" ] && ln -s "$program" "$folder/"
    done
  done
  rm -f "$folder"/{apt,apt-get,dpkg-query,sudo,node,npm}
  for program in cmake ctest; do
    stub "$folder/$program" "$(printf '#!/bin/sh\necho "%s $*" >>"%s/calls"' "$program" "$HOME")"
  done
}
with_apt=$HOME/with-apt
without_apt=$HOME/without-apt
programs "$with_apt"
programs "$without_apt"
# With apt, nothing is installed yet.
stub "$with_apt/dpkg-query" $'#!/bin/sh\nexit 1'
stub "$with_apt/apt-get" "$(printf '#!/bin/sh\necho "apt-get $*" >>"%s/calls"' "$HOME")"
stub "$with_apt/sudo" $'#!/bin/sh\nexec "$@"'

failed=0
# installs SCRIPT WANTED UNWANTED: SCRIPT, with apt, asks apt for every package of WANTED and for
# none of UNWANTED.
installs() {
  local script=$1 wanted=$2 unwanted=$3 asked package
  rm -f "$HOME/calls"
  (cd "$repository" && PATH=$with_apt "$script" </dev/null >/dev/null 2>&1)
  asked=" $(sed -n 's/^apt-get install .*--no-install-recommends //p' "$HOME/calls" 2>/dev/null) "
  for package in $wanted; do
    [[ $asked == *" $package "* ]] || { echo "$script did not install $package: it asked for$asked"; failed=1; }
  done
  for package in $unwanted; do
    [[ $asked != *" $package "* ]] || { echo "$script installed $package, which its job does not need"; failed=1; }
  done
}
running="qt6-base-dev libical-dev g++ xdg-utils"
testing="libgtest-dev libgmock-dev libbenchmark-dev xvfb poppler-utils nodejs npm"
installs scripts/run.sh "$running" "$testing"
installs scripts/mcp.sh "$running" "$testing"
installs scripts/test.sh "$running $testing" ""

# With apt, as a user on a machine without sudo where libical-dev alone is missing: the script runs
# no sudo, names the package and the su - command that installs it, and stops. That command, run
# as written through an su that runs it as root's login, asks apt for that package.
without_sudo=$HOME/without-sudo
programs "$without_sudo"
stub "$without_sudo/id" $'#!/bin/sh\n[ "$1" = -u ] && { echo 1000; exit 0; }\nexit 1'
stub "$without_sudo/dpkg-query" \
  $'#!/bin/sh\ncase " $* " in *" libical-dev "*) exit 1 ;; esac\nprintf "install ok installed"'
stub "$without_sudo/apt-get" "$(printf '#!/bin/sh\necho "apt-get $*" >>"%s/calls"' "$HOME")"
rm -f "$without_sudo/su" "$HOME/calls"
status=0
(cd "$repository" && PATH=$without_sudo scripts/deps.sh run </dev/null >"$HOME/out" 2>"$HOME/err") || status=$?
said=$(cat "$HOME/out" "$HOME/err")
su_line=$(grep -m1 -E '^ *su - -c ' <<<"$said" | sed 's/^ *//')
if [ "$status" -ne 1 ] || [ -e "$HOME/calls" ] || [[ $said == *"not found"* ]] || [[ $said != *libical-dev* ]] ||
  [ -z "$su_line" ] || [[ $su_line == *g++* ]]; then
  echo "scripts/deps.sh run without sudo: exit $status$([ -e "$HOME/calls" ] && echo ", called apt"), said:"
  echo "$said"
  failed=1
else
  # su - -c COMMAND: COMMAND in root's login, a shell of its own.
  stub "$without_sudo/su" $'#!/bin/sh\n[ "$1" = - ] && [ "$2" = -c ] || exit 1\ncd / && exec sh -c "$3"'
  (PATH=$without_sudo bash -c "$su_line" </dev/null >/dev/null 2>&1) || status=$?
  if ! grep -qE '^apt-get install .* libical-dev$' "$HOME/calls" 2>/dev/null; then
    echo "its command $su_line did not install libical-dev: $(cat "$HOME/calls" 2>/dev/null)"
    failed=1
  fi
fi

# Without apt: pkg-config knows no libical, and neither Node nor npm is there.
stub "$without_apt/pkg-config" \
  "$(printf '#!/bin/sh\ncase " $* " in *" libical "*) exit 1 ;; esac\nexec "%s" "$@"' "$real_pkg_config")"
# refuses SCRIPT NAMED UNNAMED: SCRIPT, without apt, exits 1 before it builds, and says what is
# missing: each line of NAMED, none of UNNAMED.
refuses() {
  local script=$1 named=$2 unnamed=$3 status=0 said line
  rm -f "$HOME/calls"
  (cd "$repository" && PATH=$without_apt $script </dev/null >"$HOME/out" 2>"$HOME/err") || status=$?
  said=$(cat "$HOME/out" "$HOME/err")
  if [ "$status" -ne 1 ] || [ -e "$HOME/calls" ] || [[ $said == *"not found"* ]]; then
    echo "$script without apt: exit $status$([ -e "$HOME/calls" ] && echo ", went on to build"), said:"
    echo "$said"
    failed=1
  fi
  while IFS= read -r line; do
    [[ $said == *"$line"* ]] || { echo "$script without apt does not name $line; said: $said"; failed=1; }
  done <<<"$named"
  for line in $unnamed; do
    [[ $said != *"$line"* ]] || { echo "$script without apt names $line, which its job does not need"; failed=1; }
  done
}
refuses scripts/run.sh "libical-dev (libical)" "nodejs libgtest-dev xvfb"
refuses scripts/mcp.sh "libical-dev (libical)" "nodejs libgtest-dev xvfb"
refuses "scripts/deps.sh test" $'nodejs (node)\nnpm (npm)' "libical-dev qt6-base-dev"

# Without apt, with all that running needs there, it says nothing and the build goes on.
rm -f "$without_apt/pkg-config" "$HOME/calls"
ln -s "$real_pkg_config" "$without_apt/pkg-config"
status=0
(cd "$repository" && PATH=$without_apt bash -c 'source scripts/build-zerith.sh Zerith' </dev/null >"$HOME/out" 2>&1) ||
  status=$?
if [ "$status" -ne 0 ] || [ -s "$HOME/out" ] || ! grep -q '^cmake --build' "$HOME/calls" 2>/dev/null; then
  echo "the build without apt, with everything there: exit $status, said: $(cat "$HOME/out")"
  failed=1
fi
exit "$failed"
