# Renders the manual page to plain text for the Windows ZIP, where there is no man:
#   cmake -D GROFF=groff -D PAGE=man/sqdist.1 -D OUTPUT=sqdist.txt -P render-manual.cmake
# ASCII only, in grotty's old output style with bold and underline turned off, so that the
# file holds neither escape sequences nor overstruck characters; with CRLF line ends, as a text
# file on Windows has them.
include(${CMAKE_CURRENT_LIST_DIR}/crlf.cmake)
if(NOT GROFF)
  message(FATAL_ERROR "groff is needed to render ${PAGE} to text (Debian: apt-get install groff-base)")
endif()
execute_process(
  COMMAND ${GROFF} -man -Tascii -P-c -P-b -P-u -ww ${PAGE}
  OUTPUT_FILE ${OUTPUT}.part
  ERROR_VARIABLE _err
  RESULT_VARIABLE _status)
if(NOT _status EQUAL 0 OR NOT _err STREQUAL "")
  file(REMOVE ${OUTPUT}.part)
  message(FATAL_ERROR "groff could not render ${PAGE} cleanly (status ${_status}):\n${_err}")
endif()
sqdist_write_crlf(${OUTPUT}.part ${OUTPUT})
file(REMOVE ${OUTPUT}.part)
