# SPDX-License-Identifier: MIT
# The program cross-built for another Linux target (TEST_CROSS_TARGET names
# cmake/toolchains/linux-<target>.cmake), run by this host's case table:
# directly where this host runs the target's code, else under the target's
# emulator. The harness stays a program of this host.
include(${PROJECT_SOURCE_DIR}/tests/support/foreign_build.cmake)

set(cross_toolchain ${PROJECT_SOURCE_DIR}/cmake/toolchains/linux-${TEST_CROSS_TARGET}.cmake)
if(NOT EXISTS ${cross_toolchain})
  message(FATAL_ERROR "TEST_CROSS_TARGET=${TEST_CROSS_TARGET}: no ${cross_toolchain}")
endif()

# The toolchain's facts, read in a scope of their own so that none of its
# settings reach this host's build.
function(test_read_cross_toolchain)
  include(${cross_toolchain})
  set(cross_triplet ${TEST_CROSS_TRIPLET} PARENT_SCOPE)
  set(cross_compiler ${CMAKE_CXX_COMPILER} PARENT_SCOPE)
  set(cross_qemu "${TEST_CROSS_QEMU}" PARENT_SCOPE)
  set(cross_qemu_path "${TEST_CROSS_QEMU_PATH}" PARENT_SCOPE)
  set(cross_root ${TEST_CROSS_ROOT} PARENT_SCOPE)
endfunction()
test_read_cross_toolchain()

find_program(cross_compiler_path ${cross_compiler})
if(NOT cross_compiler_path)
  message(FATAL_ERROR "${cross_compiler} not found (Debian: g++-${cross_triplet})")
endif()
if(cross_qemu AND NOT cross_qemu_path)
  message(FATAL_ERROR "${cross_qemu} not found (Debian: qemu-user-static)")
endif()

# The target's program as its release preset builds it.
set(cross_program_dir ${CMAKE_BINARY_DIR}/linux-${TEST_CROSS_TARGET}-program)
test_foreign_build(cross_program
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${cross_program_dir}
  TOOLCHAIN ${cross_toolchain}
  PRODUCT ${cross_program_dir}/test
  CMAKE_ARGS -DBUILD_TESTING=OFF)

set(cross_environment TEST_PROGRAM=${cross_program_dir}/test)
if(cross_qemu)
  list(APPEND cross_environment TEST_FOREIGN_HOST=qemu TEST_EMULATOR=${cross_qemu_path}
                                TEST_EMULATOR_ROOT=${cross_root})
endif()
add_test(NAME linux-${TEST_CROSS_TARGET}.case_table COMMAND cli_test --gtest_filter=Cli.CaseTable)
set_tests_properties(linux-${TEST_CROSS_TARGET}.case_table PROPERTIES
  ENVIRONMENT "${cross_environment}" LABELS cross)
