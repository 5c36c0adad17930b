# Sourced by the scripts that configure a build, in the repository's folder: stops them, before
# anything is installed or built, with one sentence where CMake cannot build. It takes a
# backslash for a folder separator and ";" for a list separator, and a double quote, "#" or "|"
# in the path breaks its compiler checks or its custom commands. docs/building.md (Testing) names
# the same characters.
folder_refusals=
for folder_character in '"' '\' ';' '#' '|'; do
  case "$PWD $(pwd -P)" in
    *"$folder_character"*) folder_refusals+=" $folder_character" ;;
  esac
done
if [ -n "$folder_refusals" ]; then
  echo "Zerith cannot be built in $PWD: CMake cannot build in a folder whose path holds any of" \
    "\" \\ ; # | (this one holds${folder_refusals}), so clone the repository into another folder." >&2
  exit 1
fi
unset folder_refusals folder_character
