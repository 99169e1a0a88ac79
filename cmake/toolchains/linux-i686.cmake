# SPDX-License-Identifier: MIT
# 32-bit x86 Linux (Debian: g++-i686-linux-gnu); this host runs it natively.
set(TEST_CROSS_TRIPLET i686-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
