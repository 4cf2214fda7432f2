# Run by cpack on the staged files, before it archives them
# (CPACK_PRE_BUILD_SCRIPTS): drops the .comment section of the ELF
# executables, and makes every file and folder readable by all and writable
# by its owner only, whatever the umask of the build. (Their times need no
# care here: CPack gives every archive entry the time SOURCE_DATE_EPOCH.)
file(GLOB_RECURSE staged LIST_DIRECTORIES true ${CPACK_TEMPORARY_DIRECTORY}/*)
foreach(path IN LISTS staged)
  if(NOT IS_DIRECTORY ${path} AND NOT IS_SYMLINK ${path} AND CPACK_SIDEHUSH_OBJCOPY)
    file(READ ${path} magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
      execute_process(COMMAND ${CPACK_SIDEHUSH_OBJCOPY} --remove-section=.comment ${path}
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()
  endif()
endforeach()
execute_process(COMMAND chmod -R u+rwX,go=rX ${CPACK_TEMPORARY_DIRECTORY}
                COMMAND_ERROR_IS_FATAL ANY)
