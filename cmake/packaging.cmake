# Installation and packages.
#   cmake --install build          the binary and the manual page
#   cpack --config build/CPackConfig.cmake
#       a Debian package on Linux; on Windows (the mingw-w64 cross build) a
#       .zip holding sidehush.exe, the README and the licence
include(GNUInstallDirs)

if(WIN32)
  install(TARGETS sidehush RUNTIME DESTINATION .)
  install(FILES README.md LICENSE DESTINATION .)
  install(FILES docs/two-tones-waveform.png DESTINATION docs)
else()
  install(TARGETS sidehush RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # Manual pages are installed compressed, with no name or time stamp in
  # the gzip header, so the package is the same from one build to the next.
  find_program(SIDEHUSH_GZIP gzip REQUIRED)
  set(manpage_gz ${CMAKE_CURRENT_BINARY_DIR}/sidehush.1.gz)
  add_custom_command(OUTPUT ${manpage_gz}
    COMMAND ${SIDEHUSH_GZIP} -9 -n -c ${CMAKE_CURRENT_SOURCE_DIR}/sidehush.1 > ${manpage_gz}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/sidehush.1
    VERBATIM)
  add_custom_target(manpage ALL DEPENDS ${manpage_gz})
  install(FILES ${manpage_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
endif()

set(SIDEHUSH_MAINTAINER "sidehush developers <sidehush@invalid>" CACHE STRING
    "Maintainer named in the Debian package: Name <address>")

set(CPACK_PACKAGE_NAME sidehush)
set(CPACK_PACKAGE_VENDOR "the sidehush developers")
set(CPACK_PACKAGE_CONTACT ${SIDEHUSH_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "silence one channel of a stereo WAV file")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${CMAKE_CURRENT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME sidehush-${PROJECT_VERSION}-windows-x86_64)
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

include(CPack)
