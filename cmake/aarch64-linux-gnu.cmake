# 64-bit Arm: char is unsigned here, so every byte of a WAV file must be
# read as an unsigned value whatever char is. See linux-cross.cmake.
set(SIDEHUSH_CROSS_TRIPLE aarch64-linux-gnu)
set(SIDEHUSH_CROSS_PROCESSOR aarch64)
set(SIDEHUSH_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
