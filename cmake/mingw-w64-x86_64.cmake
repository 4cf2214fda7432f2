# Cross-compiles sidehush for 64-bit Windows with mingw-w64 (Debian package
# g++-mingw-w64-x86-64):
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The executables are linked statically, so they need no DLL beyond the
# system's: KERNEL32, the C runtime msvcrt, and ADVAPI32, from which the
# stack protector (libssp) takes its random seed. windres compiles their
# resources (cli/programs.rc).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SIDEHUSH_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SIDEHUSH_MINGW_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${SIDEHUSH_MINGW_PREFIX}-g++)
set(CMAKE_RC_COMPILER ${SIDEHUSH_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${SIDEHUSH_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libstdc++, libgcc and winpthread go into the executable.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

