#!/usr/bin/env bash
# A build in a folder whose name holds characters that end a name in Ninja's reading of a
# dependency file (' & ? * ^ `, and ( ) for a clone's "(2)"): built a second time, it does nothing;
# after a header changes, it compiles only the files that include it. A small project of the
# same shape as this one (sources, an include folder, a class that moc reads) takes in
# cmake/RelativeDepfiles.cmake as the top CMakeLists.txt does: from a copy in its own cmake/,
# because every list file the project reads is a dependency of its build, and one read from the
# clone's folder would be cut short there where the clone's own path holds such a character.
#   depfiles-any-folder.sh <source folder>
set -euo pipefail
source=$1
: "${XDG_RUNTIME_DIR:?runs through tests/support/private-home.sh}"
project="$HOME/José's & co? *^\`x (2)/project"
mkdir -p "$project/include" "$project/cmake"
cp "$source/cmake/RelativeDepfiles.cmake" "$source/cmake/relative-depfile.sh" "$project/cmake/"
cat >"$project/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(DepfilesAnyFolder LANGUAGES CXX)
include(cmake/RelativeDepfiles.cmake)
find_package(Qt6 REQUIRED COMPONENTS Core)
add_library(parts STATIC plain.cpp ticker.cpp)
target_include_directories(parts PRIVATE include)
target_link_libraries(parts PRIVATE Qt6::Core)
set_target_properties(parts PROPERTIES AUTOMOC ON)
CMAKE
printf '#pragma once\nint shared();\n' >"$project/include/shared.hpp"
printf '#include "shared.hpp"\nint plain() { return shared(); }\n' >"$project/plain.cpp"
printf '#pragma once\n#include <QObject>\nclass Ticker : public QObject {\n  Q_OBJECT\n};\n' >"$project/ticker.hpp"
printf '#include "ticker.hpp"\n' >"$project/ticker.cpp"

cd "$project"
cmake -S . -B build -G Ninja >"$HOME/configure.log" 2>&1 || { cat "$HOME/configure.log"; exit 1; }
ninja -C build >"$HOME/first.log" 2>&1 || { cat "$HOME/first.log"; exit 1; }
# steps CHANGE EXPECTED: what a build does after CHANGE (a command, or "nothing").
failed=0
steps() {
  local change=$1 expected=$2 done
  [ "$change" = nothing ] || $change
  done=$(ninja -C build -d explain 2>&1 | sed -n 's/^\[[0-9]*\/[0-9]*\] //p' | sort | paste -sd ';')
  if [ "$done" != "$expected" ]; then
    echo "after $change the build did: ${done:-nothing}"
    echo "  expected: ${expected:-nothing}"
    ninja -C build -t deps | grep -v "^    /usr/" || true
    failed=1
  fi
}
steps nothing ""
steps "touch include/shared.hpp" "Building CXX object CMakeFiles/parts.dir/plain.cpp.o;Linking CXX static library libparts.a"
steps "touch ticker.hpp" "Automatic MOC for target parts;Building CXX object CMakeFiles/parts.dir/parts_autogen/mocs_compilation.cpp.o;Building CXX object CMakeFiles/parts.dir/ticker.cpp.o;Linking CXX static library libparts.a"
steps nothing ""
exit "$failed"
