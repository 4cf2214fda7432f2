# Cross-compiles sidehush for another Linux CPU with Debian's cross
# compilers, and runs what it builds (the tests, the tool under the
# end-to-end table) under qemu-user. Included by the per-CPU toolchain
# files, which set SIDEHUSH_CROSS_TRIPLE, SIDEHUSH_CROSS_PROCESSOR and
# SIDEHUSH_CROSS_QEMU first:
#   cmake -S . -B build-s390x -DCMAKE_TOOLCHAIN_FILE=cmake/s390x-linux-gnu.cmake
# Packages (Debian): g++-TRIPLE (it brings libc6-dev-ARCH-cross and
# libstdc++-dev-ARCH-cross) and qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${SIDEHUSH_CROSS_PROCESSOR})

set(CMAKE_C_COMPILER ${SIDEHUSH_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${SIDEHUSH_CROSS_TRIPLE}-g++)

# The target's C library, dynamic loader and libstdc++ live here; qemu's
# -L makes it the root under which the program's loader and libraries are
# looked up.
set(CMAKE_FIND_ROOT_PATH /usr/${SIDEHUSH_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest runs the unit tests through this, and the end-to-end table takes
# it as its launcher for the tool.
set(CMAKE_CROSSCOMPILING_EMULATOR ${SIDEHUSH_CROSS_QEMU} -L /usr/${SIDEHUSH_CROSS_TRIPLE})
