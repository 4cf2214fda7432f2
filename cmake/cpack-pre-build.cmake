# Run by cpack on the staged files, before it archives them
# (CPACK_PRE_BUILD_SCRIPTS): adds the Debian changelog to the .deb and gives
# the licence Debian's name for it, "copyright", there alone; drops
# the .comment section of the ELF executables, and makes every file and
# folder readable by all and writable by its owner only, whatever the umask
# of the build. (Their times need no care here: CPack gives every archive
# entry the time SOURCE_DATE_EPOCH.)
# The Debian changelog goes into the .deb alone (packaging.cmake says why),
# beside the other documentation files the install staged.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_SIDEHUSH_DEB_CHANGELOG)
  set(docdir ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_SIDEHUSH_DEB_DOCDIR})
  file(COPY ${CPACK_SIDEHUSH_DEB_CHANGELOG} DESTINATION ${docdir})
  file(RENAME ${docdir}/LICENSE ${docdir}/copyright)
endif()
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
