# SPDX-License-Identifier: MIT
# TEST_COVERAGE: every target counts which lines and branches run, and a test
# labelled coverage_report turns the counts of src/ into a report with gcovr
# (Debian: gcovr): a summary on its output and pages in coverage/ of the
# build directory. The coverage preset runs the other tests first and the
# report after them; nothing here judges the figures.
#
# The program ends through _exit, which skips the exit handler that writes the
# counts, so end_program writes them itself in this build (TEST_COVERAGE).

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(FATAL_ERROR "TEST_COVERAGE needs g++ (gcov's counts), not ${CMAKE_CXX_COMPILER_ID}")
endif()
find_program(TEST_GCOVR gcovr)
if(NOT TEST_GCOVR)
  message(FATAL_ERROR "TEST_COVERAGE needs gcovr (Debian: gcovr)")
endif()

add_compile_options(--coverage)
add_link_options(--coverage)
add_compile_definitions(TEST_COVERAGE)

# Each build starts the counts afresh, so a report covers one run of the tests.
add_custom_target(coverage_reset ALL
  COMMAND ${CMAKE_COMMAND} -DDIR=${PROJECT_BINARY_DIR}
          -P ${CMAKE_CURRENT_LIST_DIR}/coverage_reset.cmake
  COMMENT "Clearing the coverage counts of earlier runs"
  VERBATIM)

if(BUILD_TESTING)
  set(test_coverage_dir ${PROJECT_BINARY_DIR}/coverage)
  file(MAKE_DIRECTORY ${test_coverage_dir})
  # gcc's counts hold no more than the source shows of a branch, so the
  # branches the compiler adds on its own (unreachable, or for exceptions the
  # program never throws) are left out.
  add_test(NAME coverage_report
    COMMAND ${TEST_GCOVR} --root ${PROJECT_SOURCE_DIR}
            --filter ${PROJECT_SOURCE_DIR}/src/
            --exclude-unreachable-branches --exclude-throw-branches
            --txt --print-summary
            --html-details ${test_coverage_dir}/index.html
            ${PROJECT_BINARY_DIR})
  set_tests_properties(coverage_report PROPERTIES LABELS coverage_report)
endif()
