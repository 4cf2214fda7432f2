# IBM Z, 64-bit and big-endian: every little-endian field of a WAV file
# must be decoded byte by byte to read right here. See linux-cross.cmake.
set(SIDEHUSH_CROSS_TRIPLE s390x-linux-gnu)
set(SIDEHUSH_CROSS_PROCESSOR s390x)
set(SIDEHUSH_CROSS_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
