#!/usr/bin/env bash
# Ninja reads a dependency file's paths only up to a character it takes for the end of a name (as
# ' & ; ? * | < > ^ ` do), so in a folder whose path holds one, every object would depend on files
# that do not exist and every build would compile everything again. This runs a compile (or the
# step that writes a custom command's dependency file) and then spells, in the dependency file it
# wrote, the paths under the build folder relative to it and those under the source folder
# relative to the build folder, which Ninja reads as they are.
#   relative-depfile.sh <source folder> <build folder> <source folder seen from the build folder>
#     <command> [argument]...
# The dependency file is the compiler's -MF file, or the last argument of
# `cmake -E cmake_transform_depfile`; commands that write neither run as they are.
set -uo pipefail
source_dir=$1 build_dir=$2 source_seen=$3
shift 3
depfile=
previous=
for argument; do
  [ "$previous" = -MF ] && depfile=$argument
  [ "$argument" = cmake_transform_depfile ] && depfile=transform
  previous=$argument
done
[ -n "$depfile" ] || exec "$@"
[ "$depfile" = transform ] && depfile=${!#}
"$@" || exit
[ -f "$depfile" ] || exit 0
# The compiler writes a space as "\ ", "#" as "\#" and "$" as "$$"; CMake writes only the space
# escaped. Both spellings of each folder are put right where a name begins; the build folder
# first, as it lies in the source folder.
ZERITH_BUILD_DIR=$build_dir/ ZERITH_SOURCE_DIR=$source_dir/ ZERITH_SOURCE_SEEN=$source_seen/ perl -pi -e '
  BEGIN {
    sub spellings { my ($c, $g) = ($_[0]) x 2; $c =~ s/ /\\ /g; $g =~ s/\$/\$\$/g; $g =~ s/#/\\#/g; $g =~ s/ /\\ /g; ($g, $c) }
    @from = (spellings($ENV{ZERITH_BUILD_DIR}), spellings($ENV{ZERITH_SOURCE_DIR}));
    @to = ("", "", $ENV{ZERITH_SOURCE_SEEN}, $ENV{ZERITH_SOURCE_SEEN});
  }
  for my $i (0 .. $#from) { s/(?<!\S)\Q$from[$i]\E/$to[$i]/g }' "$depfile"
