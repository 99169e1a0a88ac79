# SPDX-License-Identifier: MIT
# The packages a user takes home (cmake --workflow --preset package):
#
#   test-<version>-linux-<arch>.tar.gz and its -debug.tar.gz, one pair per
#   Linux target; test-<version>-windows-x86_64.zip; TEST<ver>.ZIP for DOS;
#   SHA256SUMS beside them, all in TEST_PACKAGE_DIR.
#
# Each program is built here as a project of its own (ExternalProject), with
# the build directories mapped out of its debug information; the layout of
# each archive is described once, in package-archive.cmake. The tests of
# tests/package/ then try each package as its user would.
include(ExternalProject)
enable_testing()

set(TEST_PACKAGE_DIR "${PROJECT_BINARY_DIR}/packages" CACHE PATH
    "Directory the packages and SHA256SUMS are written to")

# Every file in every archive carries this time: SOURCE_DATE_EPOCH, else the
# time of the last commit. Read at each configure, so that it follows both.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(test_epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
  find_package(Git QUIET)
  if(Git_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE test_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
  endif()
endif()
if(NOT test_epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "No time for the packaged files: set SOURCE_DATE_EPOCH "
                      "(seconds since 1970), or configure in a git checkout")
endif()
message(STATUS "Packages: files dated ${test_epoch} (SOURCE_DATE_EPOCH)")

# DOS names are 8.3: TEST and the version's digits.
string(REPLACE "." "" test_dos_version "${PROJECT_VERSION}")
set(test_dos_zip "TEST${test_dos_version}.ZIP")
if(NOT test_dos_zip MATCHES "^[A-Z0-9]?[A-Z0-9]?[A-Z0-9]?[A-Z0-9]?[A-Z0-9]?[A-Z0-9]?[A-Z0-9]?[A-Z0-9]\\.ZIP$")
  message(FATAL_ERROR "${test_dos_zip} is no DOS 8.3 name: shorten the version")
endif()

find_program(TEST_TAR tar REQUIRED)
find_program(TEST_GZIP gzip REQUIRED)
find_program(TEST_ZIP zip REQUIRED)
find_program(TEST_UNZIP unzip REQUIRED)
find_program(TEST_GROFF groff REQUIRED)
find_program(TEST_READELF readelf REQUIRED)

# The Linux targets: this host's, linked against musl, then each cross
# target, built with its toolchain file (cmake/toolchains/linux-<arch>.cmake)
# against the target's system library. test-<version>-linux-<arch>.tar.gz is
# named by <arch>. The cross targets are listed once, as the presets that
# test them (TEST_CROSS_TARGET in cmake/presets/cross.json).
file(READ ${PROJECT_SOURCE_DIR}/cmake/presets/cross.json test_cross_presets)
string(JSON test_preset_count LENGTH "${test_cross_presets}" configurePresets)
math(EXPR test_last_preset "${test_preset_count} - 1")
set(test_linux_cross_targets)
foreach(i RANGE ${test_last_preset})
  string(JSON arch ERROR_VARIABLE test_no_target
         GET "${test_cross_presets}" configurePresets ${i} cacheVariables TEST_CROSS_TARGET)
  if(NOT test_no_target)
    list(APPEND test_linux_cross_targets ${arch})
  endif()
endforeach()
if(NOT test_linux_cross_targets)
  message(FATAL_ERROR "cmake/presets/cross.json names no TEST_CROSS_TARGET")
endif()
set(test_linux_targets ${CMAKE_SYSTEM_PROCESSOR} ${test_linux_cross_targets})
set(test_linux_${CMAKE_SYSTEM_PROCESSOR}_args -DTEST_LIBC=musl)
foreach(arch IN LISTS test_linux_cross_targets)
  set(test_linux_${arch}_args
      -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchains/linux-${arch}.cmake)
endforeach()

set(test_package_prefix "test-${PROJECT_VERSION}")
set(test_work ${PROJECT_BINARY_DIR}/work)
set(test_manual ${PROJECT_BINARY_DIR}/man/test.1)
configure_file(${PROJECT_SOURCE_DIR}/man/test.1.in ${test_manual} @ONLY)

# Built every time: the outer build cannot see which sources changed. Debug
# information and paths are settled by package-build.cmake, included into
# each program's project.
set(test_program_args
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_TESTING=OFF
  -DCMAKE_PROJECT_INCLUDE=${CMAKE_CURRENT_LIST_DIR}/package-build.cmake)
function(test_program_build name)
  ExternalProject_Add(${name}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${PROJECT_BINARY_DIR}/${name}
    CMAKE_ARGS ${test_program_args} ${ARGN}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
endfunction()

# archive(<name> <kind> <program build> [-D...]): lays out and writes the
# package <name> of <kind> from the program build's directory.
set(test_archives "")
function(test_archive name kind build)
  add_custom_target(${name} ALL
    COMMAND ${CMAKE_COMMAND}
            -DKIND=${kind}
            -DBUILD_DIR=${PROJECT_BINARY_DIR}/${build}
            -DWORK_DIR=${test_work}/${name}
            -DOUT_DIR=${TEST_PACKAGE_DIR}
            -DEPOCH=${test_epoch}
            -DVERSION=${PROJECT_VERSION}
            -DNAME=${test_package_prefix}
            -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
            -DMANUAL=${test_manual}
            -DTAR=${TEST_TAR} -DGZIP=${TEST_GZIP} -DZIP=${TEST_ZIP}
            -DGROFF=${TEST_GROFF}
            ${ARGN}
            -P ${CMAKE_CURRENT_LIST_DIR}/package-archive.cmake
    DEPENDS ${build}
    COMMENT "Packaging ${name}"
    VERBATIM)
  set(test_archives ${test_archives} ${name} PARENT_SCOPE)
endfunction()

set(test_package_files "")
foreach(arch IN LISTS test_linux_targets)
  test_program_build(linux-${arch} ${test_linux_${arch}_args})
  test_archive(package-linux-${arch} linux linux-${arch} -DARCH=${arch})
  list(APPEND test_package_files ${test_package_prefix}-linux-${arch}.tar.gz
                                 ${test_package_prefix}-linux-${arch}-debug.tar.gz)
endforeach()

test_program_build(windows
  -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64.cmake
  "-DCMAKE_EXE_LINKER_FLAGS=-s -Wl,--no-insert-timestamp")
test_archive(package-windows windows windows)
list(APPEND test_package_files ${test_package_prefix}-windows-x86_64.zip)

test_program_build(dos -DTEST_DOS=ON)
test_archive(package-dos dos dos -DDOS_ZIP=${test_dos_zip})
list(APPEND test_package_files ${test_dos_zip})

# SHA256SUMS over exactly these files; anything else in the directory is
# left from an earlier version and goes.
add_custom_target(package-sums ALL
  COMMAND ${CMAKE_COMMAND} -DKIND=sums -DOUT_DIR=${TEST_PACKAGE_DIR}
          "-DFILES=${test_package_files}"
          -P ${CMAKE_CURRENT_LIST_DIR}/package-archive.cmake
  COMMENT "Writing SHA256SUMS"
  VERBATIM)
add_dependencies(package-sums ${test_archives})

include(${PROJECT_SOURCE_DIR}/tests/package/package_tests.cmake)
