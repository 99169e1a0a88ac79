# SPDX-License-Identifier: MIT
# The installed program and its manual page. Both tests run the program, so
# they need a build that runs on this host.
if(CMAKE_CROSSCOMPILING)
  return()
endif()

# Installs this build tree into scratch prefixes (plain, moved, DESTDIR) and
# runs the installed "test" and "[" by name.
add_test(NAME install_tree
  COMMAND ${CMAKE_COMMAND}
          -DBUILD_DIR=${PROJECT_BINARY_DIR}
          -DCONFIG=$<CONFIG>
          -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/install_tree
          -DMANUAL=${TEST_MANUAL}
          -DBRACKET_NAME=${TEST_BRACKET_NAME}
          -DEXE_SUFFIX=${CMAKE_EXECUTABLE_SUFFIX}
          -P ${CMAKE_CURRENT_LIST_DIR}/install_check.cmake)

# groff is what renders the page for man(1); without it there is nothing to
# check, and the test says so as skipped rather than passed.
find_program(TEST_GROFF groff)
add_test(NAME manual_page
  COMMAND ${CMAKE_COMMAND}
          -DGROFF=${TEST_GROFF}
          -DMANUAL=${TEST_MANUAL}
          -DMESSAGES=${PROJECT_SOURCE_DIR}/src/eval/state.h
          -DPROGRAM_DIR=$<TARGET_FILE_DIR:test_program>
          -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/manual_page
          -P ${CMAKE_CURRENT_LIST_DIR}/manual_check.cmake)
set_tests_properties(manual_page PROPERTIES
  SKIP_REGULAR_EXPRESSION "groff not found")
