# The page on letting Zerith switch the charge limit, as a copy of it lies beside the programs:
# the line that enters the rule's folder, and root's command that enters it again, name the folder
# of that copy, quoted for the shell (and, inside root's command, for the double quotes around
# it), and the sentence before that line says it runs from any folder. The repository's page names
# packaging/udev, entered from the repository's top folder, and the folder the reader is in.
#   cmake -DPAGE=<page> -DOUT=<copy> -DFOLDER=<folder of the copy> -P AccessPageCopy.cmake
# or, included, zerith_access_page_copy(<page> <copy> <folder>).
function(zerith_access_page_copy page out folder)
  file(READ "${page}" text)
  # 'folder' for the shell, a quote inside it as '\''.
  string(REPLACE "'" "'\\''" quoted "${folder}")
  set(quoted "'${quoted}'")
  # The same inside double quotes: \ $ ` and " escaped.
  string(REPLACE "\\" "\\\\" inner "${quoted}")
  string(REPLACE "$" "\\$" inner "${inner}")
  string(REPLACE "`" "\\`" inner "${inner}")
  string(REPLACE "\"" "\\\"" inner "${inner}")
  set(where " (in the repository, from its top folder):\n")
  foreach(line "    cd packaging/udev\n" "su - -c \"cd '$PWD' && " "${where}")
    string(FIND "${text}" "${line}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${page} has no line \"${line}\" to fill the folder in")
    endif()
  endforeach()
  string(REPLACE "${where}" ", from any folder:\n" text "${text}")
  string(REPLACE "    cd packaging/udev\n" "    cd ${quoted}\n" text "${text}")
  string(REPLACE "su - -c \"cd '$PWD' && " "su - -c \"cd ${inner} && " text "${text}")
  file(WRITE "${out}" "${text}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  zerith_access_page_copy("${PAGE}" "${OUT}" "${FOLDER}")
endif()
