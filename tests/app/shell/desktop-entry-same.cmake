# Runs the desktop entry generator for a Zerith on the PATH and compares its output with the
# packaged entry.
execute_process(COMMAND "${GENERATOR}" "${OUT}" Zerith RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the generator failed: ${status}")
endif()
file(READ "${OUT}" made)
file(READ "${EXPECTED}" packaged)
if(NOT made STREQUAL packaged)
  message(FATAL_ERROR "packaging/zerith.desktop differs from the catalog's entry:\n${made}")
endif()
