# Run by cpack after it has made a .deb and before it copies it out of its staging directory
# (CPACK_POST_BUILD_SCRIPTS). A .deb is an ar archive of debian-binary, control.tar.gz and
# data.tar.gz, and cpack writes into each member's header the mode of the file it packed,
# which it wrote itself under the umask of the run: 0600 under umask 077. This writes the
# archive again with the mode dpkg-deb gives them, 0644, and every other byte as it was, so
# that the package is the same under any umask.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

# Writes TEXT to PATH byte for byte: file(CONFIGURE) writes the line ends asked for in binary
# mode, where file(WRITE) would write "\r\n" for each "\n" on a Windows host. (The header
# fields hold no @ or $ for it to expand.)
function(_write_bytes path text)
  file(CONFIGURE OUTPUT "${path}" CONTENT "${text}" NEWLINE_STYLE LF)
endfunction()

foreach(_deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT _deb MATCHES "\\.deb$")
    continue()
  endif()
  set(_work "${_deb}.members")
  file(REMOVE_RECURSE "${_work}")
  file(MAKE_DIRECTORY "${_work}")
  # The members as files, through the ar reader of CMake's own libarchive.
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf "${_deb}"
                  WORKING_DIRECTORY "${_work}" RESULT_VARIABLE _status ERROR_VARIABLE _err)
  if(NOT _status EQUAL 0)
    message(FATAL_ERROR "cpack-deb-members: cannot unpack ${_deb}: ${_status} ${_err}")
  endif()

  file(SIZE "${_deb}" _size)
  file(READ "${_deb}" _magic LIMIT 8)
  if(NOT _magic STREQUAL "!<arch>\n")
    message(FATAL_ERROR "cpack-deb-members: ${_deb} is not an ar archive")
  endif()
  _write_bytes("${_work}/.magic" "${_magic}")
  _write_bytes("${_work}/.pad" "\n")
  set(_parts "${_work}/.magic")
  set(_at 8)
  set(_i 0)
  while(_at LESS _size)
    # A member's header: 60 bytes of text, the name (16), the time (12), the owner (6), the
    # group (6), the mode in octal (8), the size (10) and "`\n"; then the member, and a "\n"
    # after one of odd size.
    file(READ "${_deb}" _header OFFSET ${_at} LIMIT 60)
    string(LENGTH "${_header}" _length)
    if(NOT _length EQUAL 60 OR NOT _header MATCHES "`\n$")
      message(FATAL_ERROR "cpack-deb-members: ${_deb}: no member header at byte ${_at}")
    endif()
    string(SUBSTRING "${_header}" 0 16 _name)
    string(STRIP "${_name}" _name)
    string(SUBSTRING "${_header}" 48 10 _member_size)
    string(STRIP "${_member_size}" _member_size)
    set(_member "${_work}/${_name}")
    if(NOT _name MATCHES "^[a-z][a-z.-]*$" OR NOT _member_size MATCHES "^[0-9]+$"
       OR NOT EXISTS "${_member}")
      message(FATAL_ERROR "cpack-deb-members: ${_deb}: unexpected member header \"${_header}\"")
    endif()
    file(SIZE "${_member}" _unpacked_size)
    if(NOT _unpacked_size EQUAL _member_size)
      message(FATAL_ERROR "cpack-deb-members: ${_deb}: ${_name} unpacks to ${_unpacked_size} "
                          "bytes, its header says ${_member_size}")
    endif()
    string(SUBSTRING "${_header}" 0 40 _before)
    string(SUBSTRING "${_header}" 48 12 _after)
    _write_bytes("${_work}/.header${_i}" "${_before}100644  ${_after}")
    list(APPEND _parts "${_work}/.header${_i}" "${_member}")
    math(EXPR _at "${_at} + 60 + ${_member_size}")
    math(EXPR _odd "${_member_size} % 2")
    if(_odd)
      list(APPEND _parts "${_work}/.pad")
      math(EXPR _at "${_at} + 1")
    endif()
    math(EXPR _i "${_i} + 1")
  endwhile()

  execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${_parts} OUTPUT_FILE "${_deb}.new"
                  RESULT_VARIABLE _status ERROR_VARIABLE _err)
  file(SIZE "${_deb}.new" _new_size)
  if(NOT _status EQUAL 0 OR NOT _new_size EQUAL _size)
    message(FATAL_ERROR "cpack-deb-members: writing ${_deb} again failed (${_status}, "
                        "${_new_size} bytes of ${_size}): ${_err}")
  endif()
  file(RENAME "${_deb}.new" "${_deb}")
  file(REMOVE_RECURSE "${_work}")
endforeach()
