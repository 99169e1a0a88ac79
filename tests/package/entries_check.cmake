# SPDX-License-Identifier: MIT
# Lists every archive of the package directory against what it must hold,
# entry by entry and in this order: mode, owner (tar), time and name. Nothing
# may be missing, nothing extra, and the directory holds the archives and
# SHA256SUMS alone, whose digests sha256sum -c accepts.
#
#   cmake -DOUT_DIR=... -DEPOCH=... -DNAME=test-<version> -DDOS_ZIP=...
#         -DARCHES=<linux archs> -DTAR=... -DZIPINFO=... -DSHA256SUM=...
#         -P entries_check.cmake
#
# Listings are compared as whole texts: a CMake list cannot hold "[".

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(ENV{TZ} UTC0)
set(ENV{LC_ALL} C)
set(ENV{SOURCE_DATE_EPOCH} "${EPOCH}")
string(TIMESTAMP tar_time "%Y-%m-%d %H:%M:%S" UTC)
# Zip keeps times in two-second steps, and zip(1) rounds an odd second up.
math(EXPR zip_epoch "(${EPOCH} + 1) / 2 * 2")
set(ENV{SOURCE_DATE_EPOCH} "${zip_epoch}")
string(TIMESTAMP zip_time "%Y%m%d.%H%M%S" UTC)

# listing(<archive> <out>): "<mode> <name>" lines, after checking each entry's
# owner and time.
function(listing archive out)
  if(archive MATCHES "\\.tar\\.gz$")
    execute_process(COMMAND ${TAR} --numeric-owner --full-time -tvzf "${archive}"
                    OUTPUT_VARIABLE raw RESULT_VARIABLE status)
    set(line_pattern "([^ \n]+) ([^ \n]+) +[0-9]+ ([0-9-]+ [0-9:]+) ([^\n]*)\n")
    set(expected_time "${tar_time}")
    set(expected_owner "0/0")
  else()
    execute_process(COMMAND ${ZIPINFO} -T "${archive}"
                    OUTPUT_VARIABLE raw RESULT_VARIABLE status)
    # The header and the totals are not entries.
    string(REGEX REPLACE "^Archive:[^\n]*\n[^\n]*\n" "" raw "${raw}")
    string(REGEX REPLACE "[^\n]*files?, [^\n]*\n$" "" raw "${raw}")
    set(line_pattern "([^ \n]+) +[^ \n]+ +(unx) +[0-9]+ +[^ \n]+ +[^ \n]+ ([0-9.]+) ([^\n]*)\n")
    set(expected_time "${zip_time}")
    set(expected_owner "unx")
  endif()
  if(NOT status EQUAL 0)
    fail("${archive}: cannot be listed (${status})")
  endif()
  # The listing with names and modes only, and every entry's owner and time.
  string(REGEX REPLACE "${line_pattern}" "\\1 \\4\n" text "${raw}")
  string(REGEX REPLACE "${line_pattern}" "\\2\n" owners "${raw}")
  string(REGEX REPLACE "${line_pattern}" "${expected_owner}\n" owners_expected "${raw}")
  string(REGEX REPLACE "${line_pattern}" "\\3\n" times "${raw}")
  string(REGEX REPLACE "${line_pattern}" "${expected_time}\n" times_expected "${raw}")
  if(NOT owners STREQUAL owners_expected)
    fail("${archive}: owners are not ${expected_owner}:\n${raw}")
  endif()
  if(NOT times STREQUAL times_expected)
    fail("${archive}: times are not ${expected_time}:\n${raw}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

function(expect_entries file expected)
  if(NOT EXISTS "${OUT_DIR}/${file}")
    fail("${file} was not written")
  else()
    listing("${OUT_DIR}/${file}" actual)
    if(NOT actual STREQUAL expected)
      fail("${file} holds\n${actual}instead of\n${expected}")
    endif()
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

set(written SHA256SUMS)
foreach(arch IN LISTS ARCHES)
  expect_entries(${NAME}-linux-${arch}.tar.gz
"lrwxr-xr-x bin/[ -> test
-rwxr-xr-x bin/test
-rw-r--r-- share/doc/test/LICENSE
-rw-r--r-- share/doc/test/README.md
lrwxr-xr-x share/man/man1/[.1 -> test.1
-rw-r--r-- share/man/man1/test.1
")
  expect_entries(${NAME}-linux-${arch}-debug.tar.gz
"-rw-r--r-- bin/.debug/test.debug
-rw-r--r-- share/doc/test/LICENSE
")
  list(APPEND written ${NAME}-linux-${arch}.tar.gz ${NAME}-linux-${arch}-debug.tar.gz)
endforeach()

expect_entries(${NAME}-windows-x86_64.zip
"-rw-r--r-- LICENSE.txt
-rw-r--r-- README.txt
-rwxr-xr-x [.exe
-rwxr-xr-x test.exe
")
expect_entries(${DOS_ZIP}
"-rw-r--r-- APPINFO/TEST.LSM
-rwxr-xr-x BIN/TEST.EXE
-rw-r--r-- DOC/TEST/LICENSE.TXT
-rw-r--r-- DOC/TEST/README.TXT
")
list(APPEND written ${NAME}-windows-x86_64.zip ${DOS_ZIP})

# The directory holds these files and no other.
file(GLOB present RELATIVE "${OUT_DIR}" "${OUT_DIR}/*")
list(SORT present)
list(SORT written)
if(NOT present STREQUAL written)
  fail("${OUT_DIR} holds ${present}, expected ${written}")
endif()

# SHA256SUMS names every archive once, and each digest checks out.
file(STRINGS "${OUT_DIR}/SHA256SUMS" sums)
list(TRANSFORM sums REPLACE "^[0-9a-f]+  " "")
list(SORT sums)
list(REMOVE_ITEM written SHA256SUMS)
if(NOT sums STREQUAL written)
  fail("SHA256SUMS names ${sums}, expected ${written}")
endif()
execute_process(COMMAND ${SHA256SUM} --check --strict SHA256SUMS
                WORKING_DIRECTORY "${OUT_DIR}" RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  fail("sha256sum --check SHA256SUMS: ${out}${err}")
endif()

finish("entries of the packages in ${OUT_DIR}")
