# SPDX-License-Identifier: MIT
# 32-bit ARM Linux, hard float (Debian: g++-arm-linux-gnueabihf), run under qemu.
set(TEST_CROSS_TRIPLET arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(TEST_CROSS_QEMU qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
