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
# expect(<name> <libc> <cause> <hint: YES|NO> <cache settings...>)
# TEST_LIBC=musl must fail naming the cause; TEST_LIBC=auto goes on with the
# system's library, and the line that says so names the cause. Either names
# the package only when the toolchain is what is missing.
function(expect name libc cause hint)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${WORK_DIR}/${name}"
            -DCMAKE_CXX_COMPILER=${CXX} -DBUILD_TESTING=OFF -DTEST_LIBC=${libc} ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(libc STREQUAL "musl")
    # The message is wrapped to the terminal: compare it with blanks collapsed.
    string(REGEX REPLACE "[ \t\n]+" " " said "${out}${err}")
    set(pattern "musl cannot be used: ${cause}")
  else()
    string(REGEX MATCH "C library for test: [^\n]*" said "${out}")
    set(pattern "the system's \\(${cause}\\)")
  endif()
  string(FIND "${said}" "musl-tools" hinted)
  if(libc STREQUAL "musl" AND status EQUAL 0)
    string(APPEND failures "\n  ${name}: configuring succeeded")
  elseif(libc STREQUAL "auto" AND NOT status EQUAL 0)
    string(APPEND failures "\n  ${name}: configuring failed:\n${err}")
  elseif(NOT said MATCHES "${pattern}")
    string(APPEND failures "\n  ${name}: cause \"${cause}\" not named:\n${said}")
  elseif(hint STREQUAL "YES" AND hinted EQUAL -1)
    string(APPEND failures "\n  ${name}: the package is not named:\n${said}")
  elseif(hint STREQUAL "NO" AND NOT hinted EQUAL -1)
    string(APPEND failures "\n  ${name}: names the package, which does not help:\n${said}")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

expect(dynamic musl "dynamic linking asked for" NO -DTEST_LINK_STATIC=OFF)
expect(no-toolchain musl "no musl toolchain in ${WORK_DIR}/none" YES
       -DTEST_MUSL_DIR=${WORK_DIR}/none)
expect(cross musl "a cross build for [^ ]+ takes the target's system library" NO
       -DCMAKE_SYSTEM_NAME=Linux)
expect(auto-dynamic auto "dynamic linking asked for" NO -DTEST_LINK_STATIC=OFF)
expect(auto-no-toolchain auto "no musl toolchain in ${WORK_DIR}/none" YES
       -DTEST_MUSL_DIR=${WORK_DIR}/none)
# With clang the package would not help: musl's wrapper settings are g++'s.
find_program(clang_compiler clang++)
if(clang_compiler)
  expect(auto-clang auto "musl's gcc wrapper settings need g\\+\\+, not Clang" NO
         -DCMAKE_CXX_COMPILER=${clang_compiler})
endif()

if(failures)
  message(FATAL_ERROR "musl message check failed:${failures}")
endif()
message(STATUS "musl message check passed")
