# Installing, uninstalling and packaging the program with its manual page.
#   cmake --install build/release --prefix DIR      gives DIR/bin/sqdist, DIR/share/man/man1/sqdist.1
#                                                   and the bash, zsh and fish completions
#   cmake --build build/release --target uninstall  removes the files that install put in place
#   cd build/release && cpack -G DEB                gives sqdist_<version>-<revision>_<arch>.deb
#   a Windows build (mingw-w64): cpack -G ZIP       gives sqdist-<version>-win64.zip
# The .deb holds /usr/bin/sqdist, the manual page gzipped, the three shell completions under
# /usr/share (bash-completion/completions/sqdist, zsh/vendor-completions/_sqdist,
# fish/vendor_completions.d/sqdist.fish), and /usr/share/doc/sqdist/ with the
# copyright file and the Debian and upstream changelogs (cmake/cpack-debian.cmake adds those
# to the package's staging tree). Its Depends field comes from dpkg-shlibdeps. The ZIP holds
# sqdist.exe, LICENSE.txt, README.txt (packaging/README-windows.txt.in) and the manual page as
# plain text, sqdist.txt, the three texts with CRLF line ends. Both come out the same under any
# umask (cmake/cpack-modes.cmake, cmake/cpack-deb-members.cmake).

include(GNUInstallDirs)

# --- One version: project(VERSION). Whatever else names it is checked against it here.
# Edits to these files configure again, as edits to the CMake files do.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/man/sqdist.1 ${PROJECT_SOURCE_DIR}/README.md
  ${PROJECT_SOURCE_DIR}/docs/DEVELOPING.md
  ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/LICENSE)

# The page names the release it documents in its .TH line and in its examples; a version bump
# that missed one would ship a page that disagrees with `sqdist --version`. The README and
# docs/DEVELOPING.md name it in their examples and in the package file names.
set(_sqdist_man ${PROJECT_SOURCE_DIR}/man/sqdist.1)
file(STRINGS ${_sqdist_man} _sqdist_th REGEX "^\\.TH ")
string(FIND "${_sqdist_th}" "\"sqdist ${PROJECT_VERSION}\"" _sqdist_at)
if(_sqdist_at EQUAL -1)
  message(FATAL_ERROR "man/sqdist.1: its .TH line (${_sqdist_th}) must name \"sqdist ${PROJECT_VERSION}\"")
endif()
set(_sqdist_version_regex "sqdist[ _-][0-9]+\\.[0-9]+\\.[0-9]+")
foreach(_sqdist_doc man/sqdist.1 README.md docs/DEVELOPING.md)
  file(STRINGS ${PROJECT_SOURCE_DIR}/${_sqdist_doc} _sqdist_lines REGEX "${_sqdist_version_regex}")
  string(REGEX MATCHALL "${_sqdist_version_regex}" _sqdist_named "${_sqdist_lines}")
  foreach(_sqdist_name IN LISTS _sqdist_named)
    string(REGEX REPLACE "^sqdist[ _-]" "" _sqdist_v "${_sqdist_name}")
    if(NOT _sqdist_v VERSION_EQUAL PROJECT_VERSION)
      message(FATAL_ERROR "${_sqdist_doc} names \"${_sqdist_name}\", but the version is "
                          "${PROJECT_VERSION} (project() in CMakeLists.txt)")
    endif()
  endforeach()
endforeach()

# CHANGELOG.md: its newest release must be this version, so that no version ships without its
# entry. The release's date is the package's timestamp (below).
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md _sqdist_releases
     REGEX "^## \\[[0-9]+\\.[0-9]+\\.[0-9]+\\] - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
set(_sqdist_release "")
if(_sqdist_releases)
  list(GET _sqdist_releases 0 _sqdist_release)
endif()
if(NOT _sqdist_release MATCHES "^## \\[([0-9.]+)\\] - ([0-9]+)-([0-9]+)-([0-9]+)$"
   OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md: its newest release (\"${_sqdist_release}\") must be "
                      "\"## [${PROJECT_VERSION}] - YYYY-MM-DD\", the version in CMakeLists.txt")
endif()
set(_sqdist_yyyy ${CMAKE_MATCH_2})
set(_sqdist_mm ${CMAKE_MATCH_3})
set(_sqdist_dd ${CMAKE_MATCH_4})
# The release date as seconds since 1970 (days from the civil date, in the proleptic Gregorian
# calendar, with the year taken to start in March), and as the RFC 5322 date that a Debian
# changelog gives, both at midnight UTC.
math(EXPR _sqdist_m "1${_sqdist_mm} - 100") # the 1 keeps a leading 0 from reading as octal
math(EXPR _sqdist_d "1${_sqdist_dd} - 100")
if(_sqdist_m LESS_EQUAL 2)
  math(EXPR _sqdist_y "${_sqdist_yyyy} - 1")
  math(EXPR _sqdist_mp "${_sqdist_m} + 9")
else()
  set(_sqdist_y ${_sqdist_yyyy})
  math(EXPR _sqdist_mp "${_sqdist_m} - 3")
endif()
math(EXPR _sqdist_days "${_sqdist_y} * 365 + ${_sqdist_y} / 4 - ${_sqdist_y} / 100 + ${_sqdist_y} / 400 + (153 * ${_sqdist_mp} + 2) / 5 + ${_sqdist_d} - 1 - 719468")
math(EXPR SQDIST_RELEASE_EPOCH "${_sqdist_days} * 86400")
math(EXPR _sqdist_wday "(${_sqdist_days} + 4) % 7") # 1970-01-01 was a Thursday
set(_sqdist_wdays Sun Mon Tue Wed Thu Fri Sat)
list(GET _sqdist_wdays ${_sqdist_wday} _sqdist_wday)
math(EXPR _sqdist_mi "${_sqdist_m} - 1")
set(_sqdist_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET _sqdist_months ${_sqdist_mi} _sqdist_mon)
set(SQDIST_RELEASE_DATE_RFC5322 "${_sqdist_wday}, ${_sqdist_dd} ${_sqdist_mon} ${_sqdist_yyyy} 00:00:00 +0000")

# --- What is installed.

if(WIN32)
  # The ZIP's layout: everything beside the program, each text file with a name that opens in
  # a text editor on Windows and with CRLF line ends, which Notepad and `type` expect. The
  # copies are written by the build, in build/zip/, with CMake alone (cmake/crlf.cmake).
  install(TARGETS sqdist RUNTIME DESTINATION .)
  set(_sqdist_zip ${PROJECT_BINARY_DIR}/zip)
  set(_sqdist_crlf ${CMAKE_CURRENT_LIST_DIR}/crlf.cmake)
  add_custom_command(OUTPUT ${_sqdist_zip}/LICENSE.txt
    COMMAND ${CMAKE_COMMAND} -D "INPUT=${PROJECT_SOURCE_DIR}/LICENSE"
            -D "OUTPUT=${_sqdist_zip}/LICENSE.txt" -P ${_sqdist_crlf}
    DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE ${_sqdist_crlf}
    COMMENT "Writing LICENSE.txt with CRLF line ends"
    VERBATIM)
  # README.md is about building and the Debian package; the ZIP's readme is about running
  # sqdist.exe on Windows. It names the version, so it is configured, straight to CRLF.
  configure_file(${PROJECT_SOURCE_DIR}/packaging/README-windows.txt.in ${_sqdist_zip}/README.txt
                 @ONLY NEWLINE_STYLE CRLF)
  # The manual page rendered to plain text (no overstrikes, no escape sequences), since
  # Windows has no man.
  find_program(SQDIST_GROFF groff)
  if(NOT SQDIST_GROFF)
    message(WARNING "sqdist: groff is missing, so the ZIP cannot hold the manual as text "
                    "(Debian: apt-get install groff-base)")
  endif()
  set(_sqdist_man_txt ${_sqdist_zip}/sqdist.txt)
  add_custom_command(OUTPUT ${_sqdist_man_txt}
    COMMAND ${CMAKE_COMMAND} -D "GROFF=${SQDIST_GROFF}" -D "PAGE=${_sqdist_man}"
            -D "OUTPUT=${_sqdist_man_txt}" -P ${CMAKE_CURRENT_LIST_DIR}/render-manual.cmake
    DEPENDS ${_sqdist_man} ${CMAKE_CURRENT_LIST_DIR}/render-manual.cmake ${_sqdist_crlf}
    COMMENT "Rendering man/sqdist.1 to sqdist.txt"
    VERBATIM)
  add_custom_target(zip-texts ALL DEPENDS ${_sqdist_zip}/LICENSE.txt ${_sqdist_man_txt})
  install(FILES ${_sqdist_zip}/LICENSE.txt ${_sqdist_zip}/README.txt ${_sqdist_man_txt}
          DESTINATION .)
else()
  install(TARGETS sqdist RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${_sqdist_man} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  # The shell completions, each where its shell looks without being told: bash-completion
  # loads share/bash-completion/completions/NAME on first use; Debian's zsh has
  # share/zsh/vendor-completions on its $fpath; fish reads share/fish/vendor_completions.d.
  set(_sqdist_completions ${PROJECT_SOURCE_DIR}/completions)
  install(FILES ${_sqdist_completions}/sqdist.bash
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME sqdist)
  install(FILES ${_sqdist_completions}/_sqdist
          DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
  install(FILES ${_sqdist_completions}/sqdist.fish
          DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
endif()

# --- Uninstalling: cmake/uninstall.cmake removes the files listed in install_manifest.txt,
# which every `cmake --install` of this build directory writes.
if(NOT TARGET uninstall)
  add_custom_target(uninstall
    COMMAND ${CMAKE_COMMAND} -D "MANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt"
            -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake
    COMMENT "Removing the files listed in install_manifest.txt"
    VERBATIM)
endif()
# cpack installs into its staging directory through these same rules, and would leave a
# manifest of the package's paths (/usr/bin/sqdist, ...): an uninstall after a cpack run would
# then remove the files of an installed package. So a cpack run (which, unlike cmake --install,
# runs the rules outside script mode, with DESTDIR in its own tree) writes back the manifest
# of the last real install. Deferred to the end of the top directory, after every other rule.
cmake_language(DEFER CALL install CODE "
  if(NOT DEFINED CMAKE_SCRIPT_MODE_FILE OR \"\$ENV{DESTDIR}\" MATCHES \"/_CPack_Packages/\")
    set(CMAKE_INSTALL_MANIFEST_FILES \"\")
    if(EXISTS \"${CMAKE_BINARY_DIR}/install_manifest.txt\")
      file(STRINGS \"${CMAKE_BINARY_DIR}/install_manifest.txt\" CMAKE_INSTALL_MANIFEST_FILES)
    endif()
  endif()")

# --- Packages.

# An address under .example (the top-level domain reserved for examples) is a placeholder, and
# a build directory configured when the default was one still holds it in its cache.
set(_sqdist_maintainer "sqdist authors <sqdist-authors@users.noreply.github.com>")
set(SQDIST_MAINTAINER "${_sqdist_maintainer}" CACHE STRING
    "The Maintainer field of the Debian package, and the signer of its changelog")
if(SQDIST_MAINTAINER MATCHES "\\.example>$")
  set_property(CACHE SQDIST_MAINTAINER PROPERTY VALUE "${_sqdist_maintainer}")
endif()
if(NOT SQDIST_MAINTAINER MATCHES "^[^<>]+ <[^<> ]+@[^<> ]+>$")
  message(FATAL_ERROR "SQDIST_MAINTAINER (${SQDIST_MAINTAINER}) must read \"Name <address>\"")
endif()
set(SQDIST_DEBIAN_REVISION 1 CACHE STRING
    "The Debian revision of the package: its version is <version>-<revision>")

set(CPACK_PACKAGE_NAME sqdist)
set(CPACK_PACKAGE_VENDOR "the sqdist authors")
set(CPACK_PACKAGE_CONTACT "${SQDIST_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB)
endif()
# The summary line comes from project(DESCRIPTION); this is the paragraph below it, broken
# into lines as the control file wants them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "sqdist reads a tree and two sets of its nodes, P and Q, from each FILE given"
  "(without one, from .2.in in the current directory) and prints the sum, over"
  "every ordered pair (x in P, y in Q), of the squared number of edges on the"
  "tree path between x and y, reduced modulo a given number. It reads files,"
  "pipes, FIFOs and standard input, answers many files in one run, one line"
  "each, takes trees of up to 100010 nodes of any shape, and names the line and"
  "column of a fault in a file.")
set(CPACK_STRIP_FILES ON)
# The modes in the packages must not depend on the umask of the cpack run. install() gives each
# file its mode (0755 for the program, 0644 for the rest), but the directories it makes come
# from mkdir(), which the umask masks: CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS only picks
# the mode asked of mkdir(), so under umask 077 they were 0700 all the same. The same goes for
# what file(MAKE_DIRECTORY) and file(WRITE) make, and for the three files cpack itself writes
# and packs into a .deb. So cmake/cpack-modes.cmake sets the mode of every directory in the
# staging tree, once everything is in place, and cmake/cpack-deb-members.cmake that of the
# members of each .deb.

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${SQDIST_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends comes from dpkg-shlibdeps (which needs dpkg-dev and file), from the libraries that the
# binary names as needed, so it cannot go stale as the program changes. The architecture is
# CPack's default: `dpkg --print-architecture` where dpkg is installed.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The archives inside the .deb: GNU tar members (what dpkg reads), gzip-compressed.
set(CPACK_DEBIAN_ARCHIVE_TYPE gnutar)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)

# Reproducible packages: with SOURCE_DATE_EPOCH in the environment CPack gives every member of
# the archives that time, owner root and a sorted place, and writes gzip headers without a
# time; cmake/cpack-options.cmake sets it, unless the environment already does, to the date of
# the release in CHANGELOG.md. The files added to the .deb are compressed with gzip -n.
set(CPACK_SQDIST_SOURCE_DATE_EPOCH ${SQDIST_RELEASE_EPOCH})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-options.cmake)

# What a Debian package needs beside the installed files: /usr/share/doc/sqdist/copyright in
# the machine-readable format, with the license of LICENSE; the Debian changelog, generated
# here from the version and the release date; the upstream changelog; the manual page gzipped;
# and no .comment or .note section in the binary. cmake/cpack-debian.cmake puts them in place.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE _sqdist_license)
if(NOT _sqdist_license MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(.*[^\n])\n*$")
  message(FATAL_ERROR "LICENSE: expected the MIT License: a line \"Copyright (c) YEAR HOLDER\", "
                      "an empty line and the license text")
endif()
set(_sqdist_copyright "${CMAKE_MATCH_1}")
# The license text as a field's continuation lines: each line indented, an empty one as " ."
string(REPLACE "\n" "\n " _sqdist_license_field " ${CMAKE_MATCH_2}")
string(REPLACE "\n \n" "\n .\n" _sqdist_license_field "${_sqdist_license_field}")
set(_sqdist_debian ${PROJECT_BINARY_DIR}/debian)
# Written only when the text changes, so that the file's time says when it last did.
function(_sqdist_write_if_changed path text)
  if(EXISTS ${path})
    file(READ ${path} _old)
    if(_old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE ${path} "${text}")
endfunction()
_sqdist_write_if_changed(${_sqdist_debian}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: sqdist
Upstream-Contact: ${SQDIST_MAINTAINER}

Files: *
Copyright: ${_sqdist_copyright}
License: Expat
${_sqdist_license_field}
")
_sqdist_write_if_changed(${_sqdist_debian}/changelog.Debian
"sqdist (${PROJECT_VERSION}-${SQDIST_DEBIAN_REVISION}) unstable; urgency=medium

  * Package sqdist ${PROJECT_VERSION}; its changes are in
    /usr/share/doc/sqdist/changelog.gz.

 -- ${SQDIST_MAINTAINER}  ${SQDIST_RELEASE_DATE_RFC5322}
")
find_program(SQDIST_GZIP gzip)
set(CPACK_SQDIST_DEBIAN_DIR ${_sqdist_debian})
set(CPACK_SQDIST_CHANGELOG ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set(CPACK_SQDIST_GZIP ${SQDIST_GZIP})
set(CPACK_SQDIST_STRIP ${CMAKE_STRIP})
# In this order: the Debian files first, so that the modes are set on everything.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cpack-debian.cmake
                            ${CMAKE_CURRENT_LIST_DIR}/cpack-modes.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cpack-deb-members.cmake)

set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git" "/build[^/]*/")
include(CPack)
