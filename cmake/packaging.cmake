# Installation and packages.
#   cmake --install build          the binary, the manual page in English
#                                  and in Japanese, and in the documentation
#                                  folder the two READMEs with their
#                                  pictures, and the licence
#   cpack --config build/CPackConfig.cmake
#       a Debian package on Linux (the licence named "copyright" there, as
#       Debian wants); with SIDEHUSH_STATIC, a .tar.gz holding the static
#       executable, both manual pages and the two READMEs; on Windows (the
#       mingw-w64 cross build) a .zip holding sidehush.exe, its two drop
#       targets and the Windows user's page made from each README
#       (README.ja.html, README.html). Both also hold the licence and
#       the changes at their top level (LICENSE and CHANGELOG.md; in the
#       zip LICENSE.txt and CHANGELOG.txt), the READMEs' pictures in docs/
#       and the example they convert in examples/.
# The name, version and description come from project() in CMakeLists.txt.
# Two builds of one commit make the same bytes: see cpack-reproducible.cmake.
include(GNUInstallDirs)

set(SIDEHUSH_MAINTAINER "sidehush developers <sidehush@invalid>" CACHE STRING
    "Maintainer named in the Debian package: Name <address>")

# The manual pages as installed, the English one's NAME line checked against
# the project's description. The Japanese page is sidehush.ja.1 in the tree
# and in the tarball, sidehush.1 under man/ja/ where man looks for it.
if(NOT WIN32)
  set(manpage ${CMAKE_CURRENT_BINARY_DIR}/sidehush.1)
  set(manpage_ja ${CMAKE_CURRENT_BINARY_DIR}/sidehush.ja.1)
  add_custom_command(OUTPUT ${manpage}
    COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/sidehush.1 -DOUT=${manpage}
            -DDESCRIPTION=${PROJECT_DESCRIPTION}
            -P ${PROJECT_SOURCE_DIR}/cmake/manpage.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/sidehush.1 ${PROJECT_SOURCE_DIR}/cmake/manpage.cmake
    VERBATIM)
  add_custom_command(OUTPUT ${manpage_ja}
    COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/sidehush.ja.1 -DOUT=${manpage_ja}
            -P ${PROJECT_SOURCE_DIR}/cmake/manpage.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/sidehush.ja.1 ${PROJECT_SOURCE_DIR}/cmake/manpage.cmake
    VERBATIM)
endif()

if(WIN32 OR SIDEHUSH_STATIC)
  # One folder to unpack anywhere.
  install(TARGETS sidehush RUNTIME DESTINATION .)
  if(WIN32)
    # Windows opens a file by its extension: LICENSE or CHANGELOG.md would
    # ask "how do you want to open this file?", a .txt opens in Notepad.
    install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
    install(FILES CHANGELOG.md DESTINATION . RENAME CHANGELOG.txt)
  else()
    install(FILES LICENSE CHANGELOG.md DESTINATION .)
  endif()
  install(FILES docs/two-tones-waveform.png docs/two-tones-waveform.ja.png DESTINATION docs)
  install(FILES examples/two-tones.wav DESTINATION examples)
  if(NOT WIN32)
    install(FILES README.md README.ja.md DESTINATION .)
    add_custom_target(manpage ALL DEPENDS ${manpage} ${manpage_ja})
    install(FILES ${manpage} ${manpage_ja} DESTINATION .)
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
  foreach(doc IN ITEMS ${manpage} ${manpage_ja} ${changelog})
    add_custom_command(OUTPUT ${doc}.gz
      COMMAND ${SIDEHUSH_GZIP} -9 -n -c ${doc} > ${doc}.gz
      DEPENDS ${doc}
      VERBATIM)
    list(APPEND gzipped ${doc}.gz)
  endforeach()
  add_custom_target(package_docs ALL DEPENDS ${gzipped})
  install(FILES ${manpage}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${manpage_ja}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1 RENAME sidehush.1.gz)
  install(FILES README.md README.ja.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES docs/two-tones-waveform.png docs/two-tones-waveform.ja.png
          DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
  set(CPACK_SIDEHUSH_DEB_CHANGELOG ${changelog}.gz)
  set(CPACK_SIDEHUSH_DEB_DOCDIR ${CMAKE_INSTALL_DOCDIR})
endif()

# The zip's README is the Windows user's page, in Japanese and in English,
# opened with a double-click: each README's parts for a Windows user
# (readme-html.cmake), made a web page by cmark-gfm, which shows the
# picture from docs/ and the tables. tools/release requires cmark-gfm; a
# build without it leaves the pages out and says so.
if(WIN32)
  find_program(SIDEHUSH_CMARK_GFM cmark-gfm)
  if(SIDEHUSH_CMARK_GFM)
    set(readme_pages "")
    foreach(readme IN ITEMS README.ja README)
      set(page ${CMAKE_CURRENT_BINARY_DIR}/${readme}.html)
      if(readme STREQUAL "README.ja")
        set(language ja)
      else()
        set(language en)
      endif()
      add_custom_command(OUTPUT ${page}
        COMMAND ${CMAKE_COMMAND} -DCMARK_GFM=${SIDEHUSH_CMARK_GFM}
                -DIN=${PROJECT_SOURCE_DIR}/${readme}.md -DOUT=${page} -DLANGUAGE=${language}
                -P ${PROJECT_SOURCE_DIR}/cmake/readme-html.cmake
        DEPENDS ${PROJECT_SOURCE_DIR}/${readme}.md ${PROJECT_SOURCE_DIR}/cmake/readme-html.cmake
        VERBATIM)
      list(APPEND readme_pages ${page})
    endforeach()
    add_custom_target(readme_pages ALL DEPENDS ${readme_pages})
    install(FILES ${readme_pages} DESTINATION .)
  else()
    message(STATUS "The zip's README pages left out: cmark-gfm not found")
  endif()
endif()

# The drop targets at the top of the zip too, beside sidehush.exe; each works
# alone, wherever it is copied.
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
  # Explorer's Extract All makes a folder named after the zip: the files go
  # straight into it, with no second folder of the same name inside.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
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
input's chunks and format record in Japanese: as text in the terminal's
encoding on a terminal, as Shift_JIS bytes to pipes and files.")
endif()

include(cmake/cpack-reproducible.cmake)
include(CPack)
