# Installation and packages.
#   cmake --install build          the binary, the manual page, and in the
#                                  documentation folder the README and the
#                                  licence (as "copyright")
#   cpack --config build/CPackConfig.cmake
#       a Debian package on Linux; with SIDEHUSH_STATIC, a .tar.gz holding
#       the static executable; on Windows (the mingw-w64 cross build) a .zip
#       holding sidehush.exe and its two drop targets. The .tar.gz and the .zip also hold the README,
#       the licence and CHANGELOG.md, at their top level.
# The name, version and description come from project() in CMakeLists.txt.
# Two builds of one commit make the same bytes: see cpack-reproducible.cmake.
include(GNUInstallDirs)

set(SIDEHUSH_MAINTAINER "sidehush developers <sidehush@invalid>" CACHE STRING
    "Maintainer named in the Debian package: Name <address>")

# The manual page as installed, its NAME line checked against the project's
# description.
if(NOT WIN32)
  set(manpage ${CMAKE_CURRENT_BINARY_DIR}/sidehush.1)
  add_custom_command(OUTPUT ${manpage}
    COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/sidehush.1 -DOUT=${manpage}
            -DDESCRIPTION=${PROJECT_DESCRIPTION}
            -P ${PROJECT_SOURCE_DIR}/cmake/manpage.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/sidehush.1 ${PROJECT_SOURCE_DIR}/cmake/manpage.cmake
    VERBATIM)
endif()

if(WIN32 OR SIDEHUSH_STATIC)
  # One folder to unpack anywhere.
  install(TARGETS sidehush RUNTIME DESTINATION .)
  install(FILES README.md LICENSE CHANGELOG.md DESTINATION .)
  install(FILES docs/two-tones-waveform.png DESTINATION docs)
  if(NOT WIN32)
    add_custom_target(manpage ALL DEPENDS ${manpage})
    install(FILES ${manpage} DESTINATION .)
  endif()
else()
  install(TARGETS sidehush RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # Debian's documentation files are compressed with no name or time stamp
  # in the gzip header, so the package is the same from one build to the
  # next. The changelog is CHANGELOG.md in Debian's changelog form, signed
  # by the package's maintainer: a file of the .deb, not of an install
  # (cmake --install), so cpack-pre-build.cmake adds it to the .deb's
  # staged files only.
  find_program(SIDEHUSH_GZIP gzip REQUIRED)
  set(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog)
  add_custom_command(OUTPUT ${changelog}
    COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/CHANGELOG.md -DOUT=${changelog}
            -DPACKAGE=${PROJECT_NAME} -DVERSION=${PROJECT_VERSION}
            -DMAINTAINER=${SIDEHUSH_MAINTAINER}
            -P ${PROJECT_SOURCE_DIR}/cmake/debian-changelog.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/cmake/debian-changelog.cmake
    VERBATIM)
  set(gzipped "")
  foreach(doc IN ITEMS ${manpage} ${changelog})
    add_custom_command(OUTPUT ${doc}.gz
      COMMAND ${SIDEHUSH_GZIP} -9 -n -c ${doc} > ${doc}.gz
      DEPENDS ${doc}
      VERBATIM)
    list(APPEND gzipped ${doc}.gz)
  endforeach()
  add_custom_target(package_docs ALL DEPENDS ${gzipped})
  install(FILES ${manpage}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
  set(CPACK_SIDEHUSH_DEB_CHANGELOG ${changelog}.gz)
  set(CPACK_SIDEHUSH_DEB_DOCDIR ${CMAKE_INSTALL_DOCDIR})
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
endif()

# The drop targets go beside sidehush.exe, which they start from there.
if(WIN32)
  install(TARGETS sidehush-silence-left sidehush-silence-right RUNTIME DESTINATION .)
endif()

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the sidehush developers")
set(CPACK_PACKAGE_CONTACT ${SIDEHUSH_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${CMAKE_CURRENT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-windows-x86_64)
elseif(SIDEHUSH_STATIC)
  set(CPACK_GENERATOR TGZ)
  set(CPACK_PACKAGE_FILE_NAME
      ${PROJECT_NAME}-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SIDEHUSH_MAINTAINER})
  set(CPACK_DEBIAN_PACKAGE_SECTION sound)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # dpkg-shlibdeps reads the shared libraries the binary needs and writes
  # the Depends line with their minimum versions.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The long description; the summary above is its first line.
  set(CPACK_PACKAGE_DESCRIPTION
      "sidehush writes a copy of a stereo 8- or 16-bit PCM WAV file in which the
left (or the right) channel is replaced by digital silence, while the other
channel is copied bit for bit, under a fresh 44-byte header. It reports the
input's chunks and format record in Japanese, as Shift_JIS text.")
endif()

include(cmake/cpack-reproducible.cmake)
include(CPack)
