# Run by cpack on the staged files, before it archives them
# (CPACK_PRE_BUILD_SCRIPTS): drops the .comment section of the ELF
# executables, gives every file and folder the time SOURCE_DATE_EPOCH, and
# makes them readable by all and writable by the owner only, whatever the
# umask of the build.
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
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND touch -h -d @$ENV{SOURCE_DATE_EPOCH} ${CPACK_TEMPORARY_DIRECTORY} ${staged}
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
