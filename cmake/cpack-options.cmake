# Read by cpack before it makes each package (CPACK_PROJECT_CONFIG_FILE).

# Reproducible packages: CPack stamps every archive member with SOURCE_DATE_EPOCH and drops the
# time from its gzip headers when that is set, so that two runs on the same build (or two
# builds of the same source) give the same bytes. By default that time is the date of the
# newest release in CHANGELOG.md; a SOURCE_DATE_EPOCH of the caller's own wins.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_SQDIST_SOURCE_DATE_EPOCH}")
endif()
