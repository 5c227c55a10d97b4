# Hardening of the program (not of the tests, which never ship): glibc's checked variants of
# the string and memory calls whose sizes are known at compile time (_FORTIFY_SOURCE), a stack
# protector in every function with a local array or an address-taken local, and relocations
# resolved at load time into a read-only table (-z relro -z now), so that a stray write cannot
# redirect a library call.
#
# Only ELF Linux targets, native or cross, get it. mingw-w64 provides the stack protector and
# _FORTIFY_SOURCE through libssp, which would have to be linked into the static .exe as well,
# and PE has no RELRO or BIND_NOW; its own measures (ASLR, DEP, high-entropy addresses) are the
# mingw-w64 linker's defaults. The sanitized build keeps its own checks and leaves these out:
# AddressSanitizer replaces the calls that _FORTIFY_SOURCE would check.

option(SQDIST_HARDEN "Build sqdist with _FORTIFY_SOURCE=2, -fstack-protector-strong and -z relro -z now (ELF Linux targets)" ON)

if(SQDIST_HARDEN AND CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT SQDIST_SANITIZE)
  include(CheckCXXCompilerFlag)
  include(CheckLinkerFlag)
  check_cxx_compiler_flag(-fstack-protector-strong SQDIST_HAVE_STACK_PROTECTOR_STRONG)
  check_linker_flag(CXX "LINKER:-z,relro,-z,now" SQDIST_HAVE_RELRO_NOW)
  set(_sqdist_hardening "")
  # _FORTIFY_SOURCE does nothing without optimisation, and glibc warns then, which a build with
  # warnings as errors would not survive: so not in a Debug build. The -U first drops the value
  # that some compilers define by default (Ubuntu's), which -D alone would redefine, with a
  # warning.
  target_compile_options(sqdist PRIVATE
    "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  list(APPEND _sqdist_hardening "-D_FORTIFY_SOURCE=2 (not in Debug)")
  if(SQDIST_HAVE_STACK_PROTECTOR_STRONG)
    target_compile_options(sqdist PRIVATE -fstack-protector-strong)
    list(APPEND _sqdist_hardening -fstack-protector-strong)
  endif()
  if(SQDIST_HAVE_RELRO_NOW)
    target_link_options(sqdist PRIVATE "LINKER:-z,relro,-z,now")
    list(APPEND _sqdist_hardening "-z relro -z now")
  endif()
  list(JOIN _sqdist_hardening ", " _sqdist_hardening)
  message(STATUS "sqdist: hardened with ${_sqdist_hardening}")
endif()
