# SPDX-License-Identifier: MIT
# The Windows program, cross-built with mingw-w64, run under wine by tests of
# this host: the platform-neutral rows of the case table and the Windows table.
include(${PROJECT_SOURCE_DIR}/tests/support/foreign_build.cmake)

set(windows_toolchain ${PROJECT_SOURCE_DIR}/cmake/mingw-w64.cmake)
set(windows_program_dir ${CMAKE_BINARY_DIR}/windows-program)
set(windows_helper_dir ${CMAKE_BINARY_DIR}/windows-helpers)

test_foreign_build(windows_program
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${windows_program_dir}
  TOOLCHAIN ${windows_toolchain}
  PRODUCT ${windows_program_dir}/test.exe
  CMAKE_ARGS -DBUILD_TESTING=OFF)

test_foreign_build(windows_helpers
  SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/helpers
  BINARY_DIR ${windows_helper_dir}
  TOOLCHAIN ${windows_toolchain}
  PRODUCT ${windows_helper_dir}/pipe_server.exe)  # and run_wide.exe

# The wine set-up, in one place: a prefix of the build tree's own and one
# server kept up from the first test to the last, so that no run waits for
# one to start or wind down; the cleanup test shuts it down even when a test
# failed.
find_program(TEST_WINE NAMES wine64 wine HINTS /usr/lib/wine REQUIRED)
get_filename_component(wine_dir ${TEST_WINE} DIRECTORY)
find_program(TEST_WINESERVER NAMES wineserver HINTS ${wine_dir} /usr/lib/wine REQUIRED)
set(wine_environment
  WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix
  WINEDEBUG=-all
  WINEDLLOVERRIDES=mscoree,mshtml=)
set(wine_control ${CMAKE_COMMAND} -DWINE=${TEST_WINE} -DWINESERVER=${TEST_WINESERVER})
set(wine_script ${CMAKE_CURRENT_LIST_DIR}/wine_server.cmake)

add_test(NAME windows.wine_start COMMAND ${wine_control} -DACTION=start -P ${wine_script})
add_test(NAME windows.wine_stop COMMAND ${wine_control} -DACTION=stop -P ${wine_script})
set_tests_properties(windows.wine_start PROPERTIES FIXTURES_SETUP wine)
set_tests_properties(windows.wine_stop PROPERTIES FIXTURES_CLEANUP wine)

add_test(NAME windows.case_table COMMAND cli_test --gtest_filter=Cli.CaseTable)
set_tests_properties(windows.case_table PROPERTIES ENVIRONMENT
  "TEST_PROGRAM=${windows_program_dir}/test.exe;TEST_FOREIGN_HOST=wine;TEST_EMULATOR=${TEST_WINE}")

add_executable(windows_test ${CMAKE_CURRENT_LIST_DIR}/windows_test.cc)
target_link_libraries(windows_test PRIVATE test_foreign_host test_spawn GTest::gtest_main util)
target_compile_definitions(windows_test PRIVATE
  WINDOWS_PROGRAM_DIR="${windows_program_dir}"
  WINDOWS_HELPER_DIR="${windows_helper_dir}"
  TEST_WINE_PATH="${TEST_WINE}")
add_dependencies(windows_test windows_program windows_helpers)
add_test(NAME windows.table COMMAND windows_test)

set(wine_tests windows.wine_start windows.wine_stop windows.case_table windows.table)
set_property(TEST ${wine_tests} APPEND PROPERTY ENVIRONMENT ${wine_environment})
set_property(TEST ${wine_tests} PROPERTY LABELS wine)
set_property(TEST windows.case_table windows.table PROPERTY FIXTURES_REQUIRED wine)
