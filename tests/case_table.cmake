# The case table as a library, shared by the tests that run the program (here
# and under dosbox) and by the fuzzer's seed corpus. It knows the version and
# the usage text from their sources (cmake/texts.cmake).
add_library(test_cases STATIC EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/tests/cli_cases.cc)
target_include_directories(test_cases PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(test_cases PRIVATE
  TEST_VERSION_TEXT="${TEST_VERSION_TEXT}"
  TEST_USAGE_FILE="${TEST_USAGE_FILE}")
