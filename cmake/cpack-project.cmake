# Read by cpack before it makes each package (CPACK_PROJECT_CONFIG_FILE).
# SOURCE_DATE_EPOCH, the time CPack gives every entry of the archives (and
# the .deb's members), is the time of the last commit of the source tree
# unless the caller set it.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND CPACK_SIDEHUSH_GIT)
  execute_process(COMMAND ${CPACK_SIDEHUSH_GIT} -C ${CPACK_SIDEHUSH_SOURCE_DIR} log -1 --format=%ct
                  RESULT_VARIABLE status OUTPUT_VARIABLE epoch ERROR_QUIET
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(status EQUAL 0 AND epoch MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  endif()
endif()
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  message(STATUS "SOURCE_DATE_EPOCH unset and no git history: the archives get the files' own times")
endif()
