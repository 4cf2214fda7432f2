# Two builds of one commit, in two directories or on two days, give the same
# package bytes. The compiler's part is -ffile-prefix-map (CMakeLists.txt);
# here, cpack's: every entry in the archives gets the time of the last
# commit (cpack-project.cmake sets SOURCE_DATE_EPOCH, unless it is set
# already, and CPack honours it), every file the modes u+rwX,go=rX, and the
# executable loses its .comment section (the compilers' version strings,
# which lintian counts as an unneeded section): cpack-pre-build.cmake.
find_package(Git QUIET)
set(CPACK_SIDEHUSH_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_SIDEHUSH_GIT "${GIT_EXECUTABLE}")
set(CPACK_SIDEHUSH_OBJCOPY "${CMAKE_OBJCOPY}")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack-project.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/cpack-pre-build.cmake)
# The .deb's control files get Debian's modes (0644), whatever the umask.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
