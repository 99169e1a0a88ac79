# SPDX-License-Identifier: MIT
# Cross-compiling for 64-bit Windows with mingw-w64 (the POSIX-threads flavour
# of the compilers). The result runs on Windows or under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TEST_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TEST_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TEST_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TEST_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TEST_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

