# SPDX-License-Identifier: MIT
# The tests of the packages, part of the package build (cmake/package.cmake),
# whose variables they use: each archive's entries, each package tried as its
# user would, no build path inside, and the same bytes from a second
# directory.
set(package_tests ${CMAKE_CURRENT_LIST_DIR})
set(package_results ${PROJECT_BINARY_DIR}/test-work)
find_program(TEST_ZIPINFO zipinfo REQUIRED)
find_program(TEST_SHA256SUM sha256sum REQUIRED)
find_program(TEST_GREP grep REQUIRED)

add_test(NAME package.entries
  COMMAND ${CMAKE_COMMAND} -DOUT_DIR=${TEST_PACKAGE_DIR} -DEPOCH=${test_epoch}
          -DNAME=${test_package_prefix} -DDOS_ZIP=${test_dos_zip}
          "-DARCHES=${test_linux_targets}" -DTAR=${TEST_TAR}
          -DZIPINFO=${TEST_ZIPINFO} -DSHA256SUM=${TEST_SHA256SUM}
          -P ${package_tests}/entries_check.cmake)

foreach(arch IN LISTS test_linux_targets)
  add_test(NAME package.linux-${arch}
    COMMAND ${CMAKE_COMMAND}
            -DARCHIVE=${TEST_PACKAGE_DIR}/${test_package_prefix}-linux-${arch}.tar.gz
            -DDEBUG_ARCHIVE=${TEST_PACKAGE_DIR}/${test_package_prefix}-linux-${arch}-debug.tar.gz
            -DWORK_DIR=${package_results}/linux-${arch} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
            "-DVERSION_TEXT=${TEST_VERSION_TEXT}" -DTAR=${TEST_TAR} -DREADELF=${TEST_READELF}
            -DEMULATOR_FILE=${PROJECT_BINARY_DIR}/linux-${arch}/package-emulator.txt
            -P ${package_tests}/try_linux.cmake)
endforeach()

# wine as the Windows tests keep it: a prefix of this tree's own, one server
# from the first wine test to the last.
find_program(TEST_WINE NAMES wine64 wine HINTS /usr/lib/wine REQUIRED)
get_filename_component(wine_dir ${TEST_WINE} DIRECTORY)
find_program(TEST_WINESERVER NAMES wineserver HINTS ${wine_dir} /usr/lib/wine REQUIRED)
set(wine_control ${CMAKE_COMMAND} -DWINE=${TEST_WINE} -DWINESERVER=${TEST_WINESERVER})
set(wine_script ${PROJECT_SOURCE_DIR}/tests/windows/wine_server.cmake)
add_test(NAME package.wine_start COMMAND ${wine_control} -DACTION=start -P ${wine_script})
add_test(NAME package.wine_stop COMMAND ${wine_control} -DACTION=stop -P ${wine_script})
set_tests_properties(package.wine_start PROPERTIES FIXTURES_SETUP package_wine)
set_tests_properties(package.wine_stop PROPERTIES FIXTURES_CLEANUP package_wine)
add_test(NAME package.windows
  COMMAND ${CMAKE_COMMAND}
          -DARCHIVE=${TEST_PACKAGE_DIR}/${test_package_prefix}-windows-x86_64.zip
          -DWORK_DIR=${package_results}/windows -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
          "-DVERSION_TEXT=${TEST_VERSION_TEXT}" -DUNZIP=${TEST_UNZIP} -DWINE=${TEST_WINE}
          -P ${package_tests}/try_windows.cmake)
set_tests_properties(package.windows PROPERTIES FIXTURES_REQUIRED package_wine)
set_property(TEST package.wine_start package.wine_stop package.windows PROPERTY ENVIRONMENT
  WINEPREFIX=${PROJECT_BINARY_DIR}/wine-prefix WINEDEBUG=-all
  WINEDLLOVERRIDES=mscoree,mshtml=)

find_program(TEST_DOSBOX dosbox REQUIRED)
find_program(TEST_TIMEOUT timeout REQUIRED)
add_test(NAME package.dos
  COMMAND ${CMAKE_COMMAND} -DARCHIVE=${TEST_PACKAGE_DIR}/${test_dos_zip}
          -DWORK_DIR=${package_results}/dos -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
          -DVERSION=${PROJECT_VERSION} "-DVERSION_TEXT=${TEST_VERSION_TEXT}"
          -DEPOCH=${test_epoch} -DUNZIP=${TEST_UNZIP} -DDOSBOX=${TEST_DOSBOX}
          -DTIMEOUT=${TEST_TIMEOUT}
          -P ${package_tests}/try_dos.cmake)

add_test(NAME package.no_build_paths
  COMMAND ${CMAKE_COMMAND} -DOUT_DIR=${TEST_PACKAGE_DIR}
          -DWORK_DIR=${package_results}/no-build-paths -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
          -DBUILD_DIR=${PROJECT_BINARY_DIR} -DTAR=${TEST_TAR} -DUNZIP=${TEST_UNZIP}
          -DGREP=${TEST_GREP}
          -P ${package_tests}/no_paths_check.cmake)

add_test(NAME package.reproducible
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUT_DIR=${TEST_PACKAGE_DIR}
          -DWORK_DIR=${package_results}/reproducible -DEPOCH=${test_epoch}
          -P ${package_tests}/reproducible_check.cmake)
set_tests_properties(package.reproducible PROPERTIES TIMEOUT 1800)
