# SPDX-License-Identifier: MIT
# The case table as a library, shared by the tests that run the program (here
# and under dosbox) and by the fuzzer's seed corpus. It knows the version and
# the usage text from their sources (cmake/texts.cmake).
add_library(test_cases STATIC EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/tests/cli_cases.cc)
target_include_directories(test_cases PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(test_cases PRIVATE
  TEST_VERSION_TEXT="${TEST_VERSION_TEXT}"
  TEST_USAGE_FILE="${TEST_USAGE_FILE}")

# How a host other than this one runs the table's rows.
add_library(test_foreign_host STATIC EXCLUDE_FROM_ALL
            ${PROJECT_SOURCE_DIR}/tests/support/foreign_host.cc)
target_include_directories(test_foreign_host PUBLIC ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(test_foreign_host PUBLIC test_cases)
