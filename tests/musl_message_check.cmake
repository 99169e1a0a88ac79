# SPDX-License-Identifier: MIT
# Configures the source tree with TEST_LIBC=musl where musl cannot be used,
# and checks that the failure names the real cause: the package that gives
# musl's toolchain only when the toolchain is what is missing.
#
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DCXX=... -P musl_message_check.cmake

foreach(required SOURCE_DIR WORK_DIR CXX)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "musl_message_check.cmake needs -D${required}=...")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")

set(failures "")
# expect(<name> <cause> <hint: YES|NO> <cache settings...>)
function(expect name cause hint)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${WORK_DIR}/${name}"
            -DCMAKE_CXX_COMPILER=${CXX} -DBUILD_TESTING=OFF -DTEST_LIBC=musl ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # The message is wrapped to the terminal: compare it with blanks collapsed.
  string(REGEX REPLACE "[ \t\n]+" " " text "${out}${err}")
  string(FIND "${text}" "musl-tools" hinted)
  if(status EQUAL 0)
    string(APPEND failures "\n  ${name}: configuring succeeded")
  elseif(NOT text MATCHES "musl cannot be used: ${cause}")
    string(APPEND failures "\n  ${name}: cause \"${cause}\" not named:\n${err}")
  elseif(hint STREQUAL "YES" AND hinted EQUAL -1)
    string(APPEND failures "\n  ${name}: the package is not named:\n${err}")
  elseif(hint STREQUAL "NO" AND NOT hinted EQUAL -1)
    string(APPEND failures "\n  ${name}: names the package, which does not help:\n${err}")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

expect(dynamic "dynamic linking asked for" NO -DTEST_LINK_STATIC=OFF)
expect(no-toolchain "no musl toolchain in ${WORK_DIR}/none" YES
       -DTEST_MUSL_DIR=${WORK_DIR}/none)
expect(cross "a cross build for [^ ]+ takes the target's system library" NO
       -DCMAKE_SYSTEM_NAME=Linux)

# TEST_LIBC=auto: configuring goes on with the system's library, and the
# line that says so names the package under the same rule.
# expect_fallback(<name> <cause> <hint: YES|NO> <cache settings...>)
function(expect_fallback name cause hint)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${WORK_DIR}/${name}"
            -DCMAKE_CXX_COMPILER=${CXX} -DBUILD_TESTING=OFF -DTEST_LIBC=auto ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX MATCH "C library for test: [^\n]*" line "${out}")
  string(FIND "${line}" "musl-tools" hinted)
  if(NOT status EQUAL 0)
    string(APPEND failures "\n  ${name}: configuring failed:\n${err}")
  elseif(NOT line MATCHES "the system's \\(${cause}\\)")
    string(APPEND failures "\n  ${name}: cause \"${cause}\" not named: ${line}")
  elseif(hint STREQUAL "YES" AND hinted EQUAL -1)
    string(APPEND failures "\n  ${name}: the package is not named: ${line}")
  elseif(hint STREQUAL "NO" AND NOT hinted EQUAL -1)
    string(APPEND failures "\n  ${name}: names the package, which does not help: ${line}")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

expect_fallback(auto-dynamic "dynamic linking asked for" NO -DTEST_LINK_STATIC=OFF)
expect_fallback(auto-no-toolchain "no musl toolchain in ${WORK_DIR}/none" YES
                -DTEST_MUSL_DIR=${WORK_DIR}/none)
# With clang the package would not help: musl's wrapper settings are g++'s.
find_program(clang_compiler clang++)
if(clang_compiler)
  expect_fallback(auto-clang "musl's gcc wrapper settings need g\\+\\+, not Clang" NO
                  -DCMAKE_CXX_COMPILER=${clang_compiler})
endif()

if(failures)
  message(FATAL_ERROR "musl message check failed:${failures}")
endif()
message(STATUS "musl message check passed")
