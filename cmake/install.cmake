# SPDX-License-Identifier: MIT
# Install rules: bin/test, bin/[, the manual page, the README and the licence.
#
#   cmake --install <build> [--prefix P]      (DESTDIR is honoured)
#
# "[" must run the same program under the name "[", which selects the bracket
# form. The host says how it is made (TEST_BRACKET_MADE_BY): on POSIX a
# relative symbolic link, so the installed tree still works after it is moved
# or packaged; on Windows a copy named "[.exe".
include(GNUInstallDirs)

install(TARGETS test_program RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${TEST_MANUAL}
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# share/doc/test whatever the CMake project is called: the program's name.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/test)

if(TEST_BRACKET_MADE_BY STREQUAL "copy")
  install(PROGRAMS $<TARGET_FILE:test_program>
          DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME ${TEST_BRACKET_NAME})
  # No symbolic links to count on: the manual page for "[" is a roff include.
  file(WRITE ${PROJECT_BINARY_DIR}/bracket.1 ".so man1/test.1\n")
  install(FILES ${PROJECT_BINARY_DIR}/bracket.1
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 RENAME "[.1")
  return()
endif()

# The links are made when installing, not when configuring: the prefix may be
# given only then (cmake --install --prefix), and DESTDIR is read from the
# environment of the install step. The function is a bracket argument so that
# its variables are left for the install script to expand.
#
# test_install_link(<directory> <target> <link> <fallback>): <directory> is
# relative to the install prefix unless absolute. If the file system refuses
# symbolic links, <fallback> says what to leave instead: COPY (a hard link or a
# copy of <target>) or SO (a roff file that includes man1/<target>).
install(CODE [[
function(test_install_link directory target link fallback)
  if(NOT IS_ABSOLUTE "${directory}")
    set(directory "${CMAKE_INSTALL_PREFIX}/${directory}")
  endif()
  # The manifest lists every path as CMake lists installed files: without
  # DESTDIR, so that a package's file list and an uninstall name the links
  # as they name the files.
  set(listed "${directory}/${link}")
  set(directory "$ENV{DESTDIR}${directory}")
  set(path "${directory}/${link}")
  message(STATUS "Installing: ${path} -> ${target}")
  file(MAKE_DIRECTORY "${directory}")
  file(CREATE_LINK "${target}" "${path}" RESULT failed SYMBOLIC)
  if(failed)
    if(fallback STREQUAL "COPY")
      file(CREATE_LINK "${directory}/${target}" "${path}" COPY_ON_ERROR)
    else()
      file(WRITE "${path}" ".so man1/${target}\n")
    endif()
  endif()
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${listed}")
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}"
      PARENT_SCOPE)
endfunction()
]])
install(CODE "
test_install_link(\"${CMAKE_INSTALL_BINDIR}\"
                  \"$<TARGET_FILE_NAME:test_program>\" \"${TEST_BRACKET_NAME}\" COPY)
test_install_link(\"${CMAKE_INSTALL_MANDIR}/man1\" test.1 \"[.1\" SO)
")
