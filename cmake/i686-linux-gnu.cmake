# 32-bit x86: long and size_t are 32 bits, and off_t is 64 bits only
# because the build defines _FILE_OFFSET_BITS=64, which inputs of more
# than 4 GiB need. See linux-cross.cmake.
set(SIDEHUSH_CROSS_TRIPLE i686-linux-gnu)
set(SIDEHUSH_CROSS_PROCESSOR i686)
set(SIDEHUSH_CROSS_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
