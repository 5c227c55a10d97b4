# Run by cpack once its staging tree holds everything (the last of CPACK_PRE_BUILD_SCRIPTS),
# for every generator: gives each directory in the tree the mode 0755. install(),
# file(MAKE_DIRECTORY) and cpack make directories with mkdir(), whose mode the umask masks (0700
# under umask 077, 0750 under 027), and the archives record what they find. The files need no
# such pass: install() and cmake/cpack-debian.cmake give each of them its mode.
file(GLOB_RECURSE _paths LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
set(_dirs "")
foreach(_path IN LISTS _paths)
  if(IS_DIRECTORY "${_path}" AND NOT IS_SYMLINK "${_path}")
    list(APPEND _dirs "${_path}")
  endif()
endforeach()
if(_dirs)
  file(CHMOD ${_dirs} PERMISSIONS
       OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()
