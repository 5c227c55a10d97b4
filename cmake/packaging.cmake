# Installing and packaging the program with its manual page.
#   cmake --install build/release --prefix DIR   gives DIR/bin/sqdist, DIR/share/man/man1/sqdist.1
#   cd build/release && cpack -G DEB             gives sqdist_<version>_<arch>.deb (into /usr)

include(GNUInstallDirs)

# The page names the release it documents in its .TH line; a version bump that missed it would
# ship a page that disagrees with `sqdist --version`.
set(_sqdist_man ${PROJECT_SOURCE_DIR}/man/sqdist.1)
file(STRINGS ${_sqdist_man} _sqdist_th REGEX "^\\.TH ")
string(FIND "${_sqdist_th}" "\"sqdist ${PROJECT_VERSION}\"" _sqdist_at)
if(_sqdist_at EQUAL -1)
  message(FATAL_ERROR "man/sqdist.1: its .TH line (${_sqdist_th}) must name \"sqdist ${PROJECT_VERSION}\"")
endif()

install(TARGETS sqdist RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${_sqdist_man} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(SQDIST_MAINTAINER "Seed 29144b6b maintainers <maintainers@users.noreply.c-seed-29144b6b.example>"
  CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_PACKAGE_NAME sqdist)
set(CPACK_PACKAGE_VENDOR "sqdist maintainers")
set(CPACK_PACKAGE_CONTACT "${SQDIST_MAINTAINER}")
# The summary line comes from project(DESCRIPTION); this is the paragraph below it, broken
# into lines as the control file wants them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "sqdist reads a tree and two sets of its nodes, P and Q, from the file .2.in"
  "in the current directory and prints the sum, over every ordered pair"
  "(x in P, y in Q), of the squared number of edges on the tree path between"
  "x and y, reduced modulo a given number. It takes trees of up to 100010 nodes"
  "of any shape and names the line and column of a fault in the file.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends (libc6, libstdc++6, libgcc-s1) from dpkg-shlibdeps, which needs dpkg-dev and file.
# The architecture is CPack's default: `dpkg --print-architecture` where dpkg is installed.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git" "/build[^/]*/")
include(CPack)
