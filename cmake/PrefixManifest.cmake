# Run last of an installation (`cmake --install <build> --prefix <prefix>`): writes the list of the
# files it installed into the prefix, <prefix>/share/doc/zerith/install_manifest.txt, one path a
# line as they stand once installed (DESTDIR left out), the list itself included. Uninstalling
# removes what that list names, so each prefix is removed by its own list, whichever was
# installed last and by whom.
# CMake also writes the list into the build folder, after this; a list there from an installation
# by another user (root's, after `sudo cmake --install`) would stop that write and fail this
# installation, so the build's list is removed first (the build folder is the user's own).
#   install(CODE "set(ZERITH_BUILD_MANIFEST <build>/install_manifest.txt)") then
#   install(SCRIPT PrefixManifest.cmake)
get_filename_component(zerith_prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(zerith_manifest "${zerith_prefix}/share/doc/zerith/install_manifest.txt")
message(STATUS "Installing: $ENV{DESTDIR}${zerith_manifest}")
set(zerith_installed)
# CMake lists its own files without DESTDIR; the files written by install(CODE) may carry it.
foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  if(NOT "$ENV{DESTDIR}" STREQUAL "")
    string(LENGTH "$ENV{DESTDIR}" zerith_length)
    string(SUBSTRING "${file}" 0 ${zerith_length} zerith_start)
    if(zerith_start STREQUAL "$ENV{DESTDIR}")
      string(SUBSTRING "${file}" ${zerith_length} -1 file)
    endif()
  endif()
  list(APPEND zerith_installed "${file}")
endforeach()
list(APPEND zerith_installed "${zerith_manifest}")
list(REMOVE_DUPLICATES zerith_installed)
string(REPLACE ";" "\n" zerith_text "${zerith_installed}")
file(WRITE "$ENV{DESTDIR}${zerith_manifest}" "${zerith_text}\n")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${zerith_manifest}")
if(ZERITH_BUILD_MANIFEST)
  file(REMOVE "${ZERITH_BUILD_MANIFEST}")
endif()
