# The DOS-family name rules behind the Windows layer's -x and bracket form:
# plain code, tested on every host against a real directory.
add_executable(dos_rules_test ${CMAKE_CURRENT_LIST_DIR}/dos_rules_test.cc)
target_link_libraries(dos_rules_test PRIVATE test_platform GTest::gtest_main)
gtest_discover_tests(dos_rules_test TEST_PREFIX dos_rules.)

if(TEST_WINDOWS_PROGRAM)
  include(${CMAKE_CURRENT_LIST_DIR}/windows/wine_tests.cmake)
endif()
