# Ninja reads the names in a dependency file only up to a character it takes for the end of a
# name: any of " & ' * ; < > ? \ ^ ` | or a control character (the compiler escapes a space,
# "#" and "$", which Ninja reads right). In a folder whose path holds one, every object would
# depend on files that do not exist, and every build would compile everything again. There,
# every compile and every custom command that writes a dependency file runs through
# relative-depfile.sh, which spells the paths under this folder relative to the build folder.
if(NOT CMAKE_GENERATOR MATCHES "Ninja")
  return()
endif()
set(zerith_depfile_stops "[\"&'*;<>?\\\\^`|\t\n\r]")
if(NOT "${CMAKE_SOURCE_DIR}${CMAKE_BINARY_DIR}" MATCHES "${zerith_depfile_stops}")
  return()
endif()
file(RELATIVE_PATH zerith_source_seen "${CMAKE_BINARY_DIR}" "${CMAKE_SOURCE_DIR}")
string(REGEX REPLACE "/$" "" zerith_source_seen "${zerith_source_seen}")
if(zerith_source_seen STREQUAL "")
  set(zerith_source_seen .)
endif()
if(zerith_source_seen MATCHES "${zerith_depfile_stops}")
  message(WARNING "Ninja cannot read the dependency files of a build in ${CMAKE_BINARY_DIR} for "
    "${CMAKE_SOURCE_DIR}, so every build there compiles everything again: build in a folder inside "
    "the source folder, as the presets do.")
  return()
endif()
# A word of the launcher: double-quoted for the shell, with "$" doubled for Ninja.
function(zerith_launcher_word out text)
  string(REGEX REPLACE "([\\\\\"$`])" "\\\\\\1" text "${text}")
  string(REPLACE "$" "$$" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()
set(zerith_launcher "")
foreach(word "${CMAKE_CURRENT_LIST_DIR}/relative-depfile.sh" "${CMAKE_SOURCE_DIR}" "${CMAKE_BINARY_DIR}"
    "${zerith_source_seen}")
  zerith_launcher_word(word "${word}")
  string(APPEND zerith_launcher "${word} ")
endforeach()
set_property(GLOBAL PROPERTY RULE_LAUNCH_COMPILE "${zerith_launcher}")
set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM "${zerith_launcher}")
