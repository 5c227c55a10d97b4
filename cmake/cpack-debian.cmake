# Run by cpack after it has installed the files into its staging tree and before it makes the
# package (CPACK_PRE_BUILD_SCRIPTS): puts in place what a Debian package holds beside them.
# Every other generator takes the installed files as they are.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

set(_usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(_bin "${_usr}/bin/sqdist")
set(_man "${_usr}/share/man/man1/sqdist.1")
set(_doc "${_usr}/share/doc/${CPACK_PACKAGE_NAME}")
foreach(_file ${_bin} ${_man})
  if(NOT EXISTS ${_file})
    message(FATAL_ERROR "cpack-debian: ${_file} is not in the staging tree")
  endif()
endforeach()

function(_run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE _status ERROR_VARIABLE _err)
  if(NOT _status EQUAL 0)
    string(REPLACE ";" " " _cmd "${ARGN}")
    message(FATAL_ERROR "cpack-debian: ${_cmd}: ${_status} ${_err}")
  endif()
endfunction()

# CPACK_STRIP_FILES has stripped the symbols; the compiler's version strings (.comment) and a
# bare .note section go too, as dh_strip does for Debian's own packages. The build id, the ABI
# tag and the property notes are sections of other names and stay.
_run(${CPACK_SQDIST_STRIP} --remove-section=.comment --remove-section=.note ${_bin})

# Debian compresses manual pages and changelogs with gzip -9; -n keeps the file's name and time
# out of the header, so that the package does not depend on when it was made.
_run(${CPACK_SQDIST_GZIP} -9n ${_man})

# Copied and written files take their modes from the source and the umask: each gets 0644 here.
# The directories get theirs from cmake/cpack-modes.cmake, which runs next.
set(_file_mode OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(MAKE_DIRECTORY ${_doc})
file(COPY_FILE ${CPACK_SQDIST_DEBIAN_DIR}/copyright ${_doc}/copyright)
file(COPY_FILE ${CPACK_SQDIST_DEBIAN_DIR}/changelog.Debian ${_doc}/changelog.Debian)
file(COPY_FILE ${CPACK_SQDIST_CHANGELOG} ${_doc}/changelog)
file(CHMOD ${_doc}/copyright ${_doc}/changelog.Debian ${_doc}/changelog PERMISSIONS ${_file_mode})
_run(${CPACK_SQDIST_GZIP} -9n ${_doc}/changelog.Debian ${_doc}/changelog)

# Lintian takes a Debian revision of 1 with a single changelog entry for a first upload to
# Debian, which would close the bug that asked for the package (its ITP). This package is not
# uploaded to Debian and has no such bug; lintian's own description of the tag says to ignore
# it then, and the override says so in the package.
set(_overrides "${_usr}/share/lintian/overrides")
file(MAKE_DIRECTORY ${_overrides})
file(WRITE ${_overrides}/${CPACK_PACKAGE_NAME}
"# Not uploaded to Debian, so there is no ITP bug for the first changelog entry to close.
${CPACK_PACKAGE_NAME}: initial-upload-closes-no-bugs
")
file(CHMOD ${_overrides}/${CPACK_PACKAGE_NAME} PERMISSIONS ${_file_mode})
