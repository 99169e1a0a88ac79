# SPDX-License-Identifier: MIT
# Big-endian 64-bit IBM Z Linux (Debian: g++-s390x-linux-gnu), run under qemu.
set(TEST_CROSS_TRIPLET s390x-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(TEST_CROSS_QEMU qemu-s390x-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
