# SPDX-License-Identifier: MIT
# The shipped program, test_program, and the C library it is linked against.
#
#   TEST_LIBC=auto    musl, linked statically, where its toolchain is found and
#                     the build is a static one for this host; else the system's
#   TEST_LIBC=musl    musl, or a configure error saying why not
#   TEST_LIBC=system  the compiler's own C library (glibc on most Linux hosts)
#
# A run of the program is mostly process start-up, and a static glibc spends
# some 17 000 instructions and a 750 KiB file on start-up alone; musl's costs
# under a thousand. The program needs nothing from the C library that musl
# lacks, and nothing from the C++ runtime at all.
#
# Only the program changes: the in-process harness, unit tests, fuzzer and
# benchmarks use test_program_core and test_platform with the system's library.
# Everything else about the program (its entry, its link options) is the
# host's (src/platform/<host>/host.cmake).

set(TEST_LIBC auto CACHE STRING "C library of the program: auto, musl or system")
set_property(CACHE TEST_LIBC PROPERTY STRINGS auto musl system)
set(TEST_MUSL_DIR "/usr/lib/${CMAKE_SYSTEM_PROCESSOR}-linux-musl"
    CACHE PATH "Directory of musl's library and its gcc wrapper's settings (Debian: musl-tools)")
# What musl-gcc hands gcc: musl's headers, start files and library in place of
# the system's. g++ takes the same file.
set(test_musl_gcc_file "${TEST_MUSL_DIR}/musl-gcc.specs")
if(NOT TEST_LIBC MATCHES "^(auto|musl|system)$")
  message(FATAL_ERROR "TEST_LIBC is ${TEST_LIBC}: use auto, musl or system")
endif()

# The flags that build C++ against musl's headers alone. The libstdc++ headers
# on the machine are configured for glibc, so none are used; without
# exceptions, RTTI and unwind tables nothing needs the C++ runtime or libgcc_s.
# Linking names the C library and libgcc (compiler helpers) and nothing else.
set(test_musl_compile_options
    -specs=${test_musl_gcc_file} -nostdinc++ -fno-exceptions -fno-rtti
    -fno-asynchronous-unwind-tables -fno-unwind-tables
    -ffunction-sections -fdata-sections)
set(test_musl_link_options
    -specs=${test_musl_gcc_file} -static -nodefaultlibs -Wl,--gc-sections)
set(test_musl_libraries c gcc)
# A coverage build links gcov's run-time, which writes the counts, and which
# needs the C library after it.
if(TEST_COVERAGE)
  list(PREPEND test_musl_libraries gcov)
endif()

# Why musl cannot be used here, or empty.
set(test_no_musl "")
if(TEST_LIBC STREQUAL "system")
  set(test_no_musl "TEST_LIBC=system")
elseif(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(test_no_musl "a build for ${CMAKE_SYSTEM_NAME}, not Linux")
elseif(CMAKE_CROSSCOMPILING)
  # The target's system library comes with its cross compiler; musl for
  # another architecture is not looked for.
  set(test_no_musl "a cross build for ${test_cross_target} takes the target's system library")
elseif(NOT TEST_LINK_STATIC)
  set(test_no_musl "dynamic linking asked for")
elseif(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(test_no_musl "musl's gcc wrapper settings need g++, not ${CMAKE_CXX_COMPILER_ID}")
elseif(NOT EXISTS "${test_musl_gcc_file}")
  set(test_no_musl "no musl toolchain in ${TEST_MUSL_DIR}")
else()
  # The wrapper's settings may be there and the library not: try the whole
  # chain on a program that uses what ours uses.
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_QUIET ON)
  string(REPLACE ";" " " CMAKE_REQUIRED_FLAGS "${test_musl_compile_options}")
  # The check's flags reach its link line too, and the wrapper's settings may be
  # read only once there.
  set(CMAKE_REQUIRED_LINK_OPTIONS ${test_musl_link_options})
  list(REMOVE_ITEM CMAKE_REQUIRED_LINK_OPTIONS -specs=${test_musl_gcc_file})
  set(CMAKE_REQUIRED_LIBRARIES ${test_musl_libraries})
  unset(TEST_MUSL_LINKS CACHE)  # the answer follows the directory given now
  check_cxx_source_compiles([[
#include <signal.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
int main() {
  struct stat s;
  signal(SIGPIPE, SIG_IGN);
  _exit(stat("/", &s));
}]] TEST_MUSL_LINKS)
  unset(CMAKE_REQUIRED_QUIET)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  unset(CMAKE_REQUIRED_LIBRARIES)
  if(NOT TEST_MUSL_LINKS)
    set(test_no_musl "a test program does not build against ${TEST_MUSL_DIR}")
  endif()
endif()

# The package is the remedy only when the toolchain is what is missing.
set(test_musl_missing OFF)
if(test_no_musl MATCHES "^no musl toolchain")
  set(test_musl_missing ON)
endif()

if(TEST_LIBC STREQUAL "musl" AND test_no_musl)
  set(test_musl_hint "")
  if(test_musl_missing)
    set(test_musl_hint " (Debian: musl-tools gives musl's toolchain)")
  endif()
  message(FATAL_ERROR "TEST_LIBC=musl, but musl cannot be used: "
                      "${test_no_musl}${test_musl_hint}")
endif()

# The CTest name "test" is reserved, so the target has another name.
if(NOT test_no_musl)
  message(STATUS "C library for test: musl, linked statically")
  # The same sources as test_program_core and the platform layer, compiled again
  # for musl.
  add_executable(test_program ${TEST_HOST_ENTRY} src/front/end_program.cc
                 ${TEST_PROGRAM_CORE_SOURCES} ${TEST_HOST_SOURCES})
  target_include_directories(test_program PRIVATE src ${PROJECT_BINARY_DIR}/generated)
  target_compile_options(test_program PRIVATE ${test_musl_compile_options})
  target_link_options(test_program PRIVATE ${test_musl_link_options})
  target_link_libraries(test_program PRIVATE ${test_musl_libraries})
else()
  if(test_musl_missing)
    message(STATUS "C library for test: the system's (${test_no_musl}); "
                   "musl (Debian: musl-tools) gives a program a tenth as costly to start")
  else()
    message(STATUS "C library for test: the system's (${test_no_musl})")
  endif()
  add_executable(test_program ${TEST_HOST_ENTRY} src/front/end_program.cc)
  target_link_libraries(test_program PRIVATE test_program_core test_platform)
  target_link_options(test_program PRIVATE ${TEST_HOST_LINK_OPTIONS})
endif()
set_target_properties(test_program PROPERTIES OUTPUT_NAME test)
