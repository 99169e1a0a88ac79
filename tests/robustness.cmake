add_executable(robustness_test ${CMAKE_CURRENT_LIST_DIR}/robustness_test.cc)
target_link_libraries(robustness_test PRIVATE test_spawn GTest::gtest_main)
target_compile_definitions(robustness_test PRIVATE
  TEST_PROGRAM_PATH="$<TARGET_FILE:test_program>")
add_dependencies(robustness_test test_program)
gtest_discover_tests(robustness_test)
