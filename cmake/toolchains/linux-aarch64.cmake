# SPDX-License-Identifier: MIT
# 64-bit ARM Linux (Debian: g++-aarch64-linux-gnu), run under qemu.
set(TEST_CROSS_TRIPLET aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(TEST_CROSS_QEMU qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
