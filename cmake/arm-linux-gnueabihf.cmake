# 32-bit Arm (armhf): char is unsigned, long and size_t are 32 bits, and
# off_t is 64 bits only because the build defines _FILE_OFFSET_BITS=64.
# See linux-cross.cmake.
set(SIDEHUSH_CROSS_TRIPLE arm-linux-gnueabihf)
set(SIDEHUSH_CROSS_PROCESSOR arm)
set(SIDEHUSH_CROSS_QEMU qemu-arm)
# g++ notes, for every vector iterator passed by value, that GCC 7.1 changed
# how Arm passes such a type: a concern only for linking with code built by
# an older GCC, which nothing here is.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
