# Copies a text file with CRLF line ends, which Notepad and `type` on Windows expect (an older
# Notepad shows a file with LF ends as one long line):
#   cmake -D INPUT=LICENSE -D OUTPUT=LICENSE.txt -P crlf.cmake
# Included instead, it defines sqdist_write_crlf(), which render-manual.cmake uses. A line
# that ends in CRLF already keeps one CR, and the last line gets a line end if it has none.

# file(WRITE) writes "\r\n" as "\r\r\n" on a Windows host (it writes in text mode there);
# file(CONFIGURE) with a NEWLINE_STYLE writes every line end itself, in binary mode on every
# host, so it is what writes the copy. It also expands @VAR@ references and #cmakedefine
# lines, so each @ and # of the text goes in as a reference to a variable that holds that
# character, and a substituted value is not scanned again: the text comes out as it was.
function(sqdist_write_crlf input output)
  file(READ "${input}" _text)
  string(REPLACE "@" "@_sqdist_at@" _text "${_text}")
  string(REPLACE "#" "@_sqdist_hash@" _text "${_text}")
  set(_sqdist_at "@")
  set(_sqdist_hash "#")
  file(CONFIGURE OUTPUT "${output}" CONTENT "${_text}" @ONLY NEWLINE_STYLE CRLF)
  # file(CONFIGURE) leaves a file whose text has not changed as it was, old time and all; a
  # build rule whose output stayed older than its input would run on every build.
  file(TOUCH_NOCREATE "${output}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT INPUT OR NOT OUTPUT)
    message(FATAL_ERROR "usage: cmake -D INPUT=FILE -D OUTPUT=FILE -P crlf.cmake")
  endif()
  sqdist_write_crlf("${INPUT}" "${OUTPUT}")
endif()
