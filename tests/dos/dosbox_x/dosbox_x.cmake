# SPDX-License-Identifier: MIT
# The dosbox table again under DOSBox-X, once without and once with long file
# names. The emulator comes from npm, pinned by package-lock.json and
# installed into the build tree with "npm ci"; Node 20 or later runs it.
find_program(TEST_NODE node REQUIRED)
find_program(TEST_NPM npm REQUIRED)
find_program(TEST_SETPRIV setpriv PATHS /usr/bin /bin REQUIRED)

set(package_dir ${CMAKE_CURRENT_BINARY_DIR}/dosbox-x)
set(package_source ${CMAKE_CURRENT_SOURCE_DIR}/dosbox_x)
set(emulators_dist ${package_dir}/node_modules/emulators/dist)
file(MAKE_DIRECTORY ${package_dir})
add_custom_command(
  OUTPUT ${package_dir}/installed.stamp
  COMMAND ${CMAKE_COMMAND} -E copy ${package_source}/package.json
          ${package_source}/package-lock.json ${package_dir}
  COMMAND ${TEST_NPM} ci --ignore-scripts --no-audit --no-fund --loglevel=error
  COMMAND ${CMAKE_COMMAND} -E touch ${package_dir}/installed.stamp
  WORKING_DIRECTORY ${package_dir}
  DEPENDS ${package_source}/package.json ${package_source}/package-lock.json
  COMMENT "npm ci: DOSBox-X from the lock file"
  VERBATIM)
add_custom_target(dosbox_x_package DEPENDS ${package_dir}/installed.stamp)

foreach(lfn IN ITEMS 0 1)
  set(target dosbox_x_test_lfn${lfn})
  add_executable(${target} dos_test.cc long_names.cc emulator_dosbox_x.cc session_schedule.cc
                 ${PROJECT_SOURCE_DIR}/tests/support/spawn.cc)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_link_libraries(${target} PRIVATE test_foreign_host GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    TEST_DOSBOX_X TEST_DOSBOX_X_LFN=${lfn}
    TEST_VERSION_TEXT="${TEST_VERSION_TEXT}"
    TEST_DOS_PROGRAM="${PROJECT_BINARY_DIR}/test.exe"
    TEST_DOS_RUNNER="${CMAKE_CURRENT_BINARY_DIR}/dosrun.exe"
    TEST_DOSBOX="${TEST_DOSBOX}"
    TEST_TIMEOUT="${TEST_TIMEOUT}"
    TEST_NODE="${TEST_NODE}"
    TEST_SETPRIV="${TEST_SETPRIV}"
    TEST_DOSBOX_X_DIST="${emulators_dist}"
    TEST_DOSBOX_X_DRIVER="${package_source}/driver.js"
    TEST_MKFS_FAT="${TEST_MKFS_FAT}"
    TEST_MCOPY="${TEST_MCOPY}"
    TEST_MMD="${TEST_MMD}"
    TEST_MATTRIB="${TEST_MATTRIB}")
  add_dependencies(${target} test_dos dos_runner dosbox_x_package)
endforeach()

add_test(NAME dos.dosbox_x.lfn_off COMMAND dosbox_x_test_lfn0)
add_test(NAME dos.dosbox_x.lfn_on COMMAND dosbox_x_test_lfn1)
set_tests_properties(dos.dosbox_x.lfn_off dos.dosbox_x.lfn_on PROPERTIES TIMEOUT 1500)

add_executable(session_schedule_test session_schedule_test.cc session_schedule.cc)
target_link_libraries(session_schedule_test PRIVATE GTest::gtest_main)
add_test(NAME dos.dosbox_x.session_schedule COMMAND session_schedule_test)

add_test(NAME dos.dosbox_x.refusal
  COMMAND ${CMAKE_COMMAND} -DNODE=${TEST_NODE} -DDRIVER=${package_source}/driver.js
          -DWORK=${CMAKE_CURRENT_BINARY_DIR}/refusal -P ${package_source}/refusal_check.cmake)
