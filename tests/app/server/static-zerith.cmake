# The static Zerith holds none of glibc's host lookups: nothing it links (libcrypto's sockets
# came along with its digest once) may need glibc's shared libraries to find a host at run time.
execute_process(COMMAND nm --defined-only "${ZERITH}" OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm could not read ${ZERITH}: ${status}")
endif()
foreach(lookup getaddrinfo gethostbyname gethostbyname_r getservbyname)
  if(symbols MATCHES "[ \t]${lookup}\n")
    message(FATAL_ERROR "the static Zerith links ${lookup}")
  endif()
endforeach()
