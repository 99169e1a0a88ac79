# SPDX-License-Identifier: MIT
# Installs the build tree into a scratch prefix and runs the installed program
# by its two names, the way a shell finds it through PATH.
#
#   cmake -DBUILD_DIR=... -DCONFIG=... -DWORK_DIR=... -DMANUAL=...
#         -DBRACKET_NAME=... -DEXE_SUFFIX=... -P install_check.cmake
#
# WORK_DIR is emptied first. Every failure is reported at the end, together.

foreach(required BUILD_DIR CONFIG WORK_DIR MANUAL BRACKET_NAME EXE_SUFFIX)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "install_check.cmake needs -D${required}=...")
  endif()
endforeach()

set(failures "")
macro(fail text)
  string(APPEND failures "\n  ${text}")
endmacro()

# install_into(<what> [ENV NAME=VALUE...] ARGS <cmake --install arguments>)
function(install_into what)
  cmake_parse_arguments(PARSE_ARGV 1 opt "" "" "ENV;ARGS")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ${opt_ENV} ${CMAKE_COMMAND}
            --install ${BUILD_DIR} --config ${CONFIG} ${opt_ARGS}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}${err}")
  endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/run_by_name.cmake)

# expect(<bin directory> <status> <stdout regex> <stderr> <name> [args...])
# Runs <name> by name from <bin directory> (see run_by_name). The standard
# output must match the regex as a whole; the standard error must be exactly
# <stderr>.
function(expect bin expected_status out_regex expected_err name)
  run_by_name("${bin}" "${name}" ${ARGN})
  string(REPLACE ";" " " shown "${name} ${ARGN}")
  if(NOT "${status}" STREQUAL "${expected_status}")
    fail("${shown}: status ${status}, expected ${expected_status} (stderr: ${err})")
  elseif(NOT out MATCHES "^${out_regex}$")
    fail("${shown}: stdout \"${out}\" does not match \"${out_regex}\"")
  elseif(NOT err STREQUAL expected_err)
    fail("${shown}: stderr \"${err}\", expected \"${expected_err}\"")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# The checks that every usable installation must pass, wherever it now lies.
function(check_installed prefix)
  set(bin "${prefix}/bin")
  set(man1 "${prefix}/share/man/man1")
  foreach(file "${bin}/test${EXE_SUFFIX}" "${bin}/${BRACKET_NAME}"
               "${man1}/test.1" "${man1}/[.1"
               "${prefix}/share/doc/test/README.md" "${prefix}/share/doc/test/LICENSE")
    if(NOT EXISTS "${file}")
      fail("missing after install: ${file}")
    endif()
  endforeach()

  file(READ "${MANUAL}" manual)
  if(EXISTS "${man1}/test.1")
    file(READ "${man1}/test.1" installed)
    if(NOT installed STREQUAL manual)
      fail("${man1}/test.1 differs from the manual in the source tree")
    endif()
  endif()
  # "[.1" is a link to test.1 or a roff include of it; either way "man [" must
  # find the real page.
  if(EXISTS "${man1}/[.1")
    file(READ "${man1}/[.1" bracket_page)
    if(NOT bracket_page STREQUAL manual AND
       NOT bracket_page STREQUAL ".so man1/test.1\n")
      fail("${man1}/[.1 leads neither to test.1 nor to its text")
    endif()
  endif()

  # By name, through PATH: the plain form and the bracket form.
  expect("${bin}" 1 "" "" test)
  expect("${bin}" 0 "" "" test x)
  expect("${bin}" 0 "" "" test -d "${bin}")
  expect("${bin}" 1 "" "" test -f "${bin}")
  expect("${bin}" 1 "" "test: argument expected\n" test x y)
  expect("${bin}" 0 "" "" "[" x "]")
  expect("${bin}" 0 "" "" "[" -d "${bin}" "]")
  expect("${bin}" 1 "" "" "[" -f "${bin}" "]")
  expect("${bin}" 1 "" "" "[" "]")
  expect("${bin}" 1 "" "[: missing `]'\n" "[" x y)
  # The usage text names the program as invoked; the version line always
  # says "test".
  expect("${bin}" 0 "Usage: test EXPRESSION\n.*" "" test --help)
  expect("${bin}" 0 "Usage: \\[ EXPRESSION\n.*" "" "[" --help "]")
  expect("${bin}" 0 "test - [^\n]+\n" "" "[" --version)
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# The manifest the last install wrote (a packager's file list, and what an
# uninstall removes) names exactly the installed paths, each below
# <prefix> as CMake lists files: without DESTDIR.
function(check_manifest prefix)
  set(manifest_file "${BUILD_DIR}/install_manifest.txt")
  if(NOT EXISTS "${manifest_file}")
    fail("no ${manifest_file} after installing into ${prefix}")
    set(failures "${failures}" PARENT_SCOPE)
    return()
  endif()
  file(READ "${manifest_file}" manifest)
  # Lines compared as text: a "[" in a CMake list element would join elements.
  string(STRIP "${manifest}" manifest)
  set(manifest "\n${manifest}\n")
  string(REGEX MATCHALL "\n[^\n]" lines "${manifest}")
  list(LENGTH lines count)
  # Spelled out, not kept in a list: a "[" in a list element joins elements.
  set(expected_count 6)
  foreach(path "bin/test${EXE_SUFFIX}" "bin/${BRACKET_NAME}" "share/man/man1/test.1"
               "share/man/man1/[.1" "share/doc/test/README.md" "share/doc/test/LICENSE")
    string(FIND "${manifest}" "\n${prefix}/${path}\n" at)
    if(at EQUAL -1)
      fail("install_manifest.txt lacks ${prefix}/${path}:${manifest}")
    endif()
  endforeach()
  if(NOT count EQUAL expected_count)
    fail("install_manifest.txt lists ${count} paths, not ${expected_count}:${manifest}")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

# A plain install, then the same again over it, as an upgrade does.
set(prefix "${WORK_DIR}/prefix")
install_into("install into ${prefix}" ARGS --prefix "${prefix}")
install_into("second install into ${prefix}" ARGS --prefix "${prefix}")
check_installed("${prefix}")
check_manifest("${prefix}")

# The tree must keep working when moved: nothing may point back to where it
# was installed.
set(moved "${WORK_DIR}/moved")
file(RENAME "${prefix}" "${moved}")
check_installed("${moved}")

# A staged install (DESTDIR) writes below the stage only: nothing at the
# prefix itself, which here lies in the scratch directory so that a mistake
# cannot touch the system.
set(stage "${WORK_DIR}/stage")
set(staged_prefix "${WORK_DIR}/staged-prefix")
install_into("install with DESTDIR=${stage}"
             ENV "DESTDIR=${stage}" ARGS --prefix "${staged_prefix}")
# DESTDIR is put in front of the whole prefix, less a drive letter.
string(REGEX REPLACE "^[A-Za-z]:" "" prefix_below_stage "${staged_prefix}")
if(EXISTS "${staged_prefix}")
  fail("install with DESTDIR wrote to the prefix itself: ${staged_prefix}")
endif()
check_installed("${stage}${prefix_below_stage}")
check_manifest("${staged_prefix}")

if(failures)
  message(FATAL_ERROR "install check failed:${failures}")
endif()
message(STATUS "install check passed")
