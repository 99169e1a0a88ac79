# SPDX-License-Identifier: MIT
# What every Linux cross build shares: the Debian cross compiler named by its
# triplet, the target's system library under /usr/<triplet>, and, where this
# host cannot run the target's programs, qemu's user-mode emulator with that
# library as its root. Included by the per-target files beside it, after they
# set TEST_CROSS_TRIPLET, CMAKE_SYSTEM_PROCESSOR and (for a foreign
# instruction set) TEST_CROSS_QEMU.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${TEST_CROSS_TRIPLET}-g++)

set(TEST_CROSS_ROOT /usr/${TEST_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH ${TEST_CROSS_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# binfmt_misc may not be registered, so qemu is named on every run. Without
# it the program still builds; only running it needs the emulator.
if(TEST_CROSS_QEMU)
  find_program(TEST_CROSS_QEMU_PATH ${TEST_CROSS_QEMU} NO_CMAKE_FIND_ROOT_PATH)
  if(TEST_CROSS_QEMU_PATH)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${TEST_CROSS_QEMU_PATH} -L ${TEST_CROSS_ROOT})
  endif()
endif()
