# SPDX-License-Identifier: MIT
# Tries a Linux archive as its user would: unpacks it into a fresh prefix,
# runs bin/[ and bin/test by name through PATH, then unpacks the -debug
# archive over the same prefix and checks that it belongs to that program.
#
#   cmake -DARCHIVE=... -DDEBUG_ARCHIVE=... -DWORK_DIR=... -DSOURCE_DIR=...
#         -DVERSION_TEXT=... -DTAR=... -DREADELF=... -DEMULATOR_FILE=...
#         -P try_linux.cmake
#
# EMULATOR_FILE holds the command that starts a program of the archive's
# architecture, empty where this host runs it. That is qemu-user, which is
# given the name the program sees ("-0 NAME") as a shell would pass it.

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

file(READ "${EMULATOR_FILE}" EMULATOR)
set(prefix "${WORK_DIR}/prefix")
unpack("${ARCHIVE}" "${prefix}")
set(bin "${prefix}/bin")

# The links are relative, so the tree works wherever it was unpacked.
file(READ_SYMLINK "${bin}/[" target)
if(NOT target STREQUAL "test")
  fail("bin/[ leads to \"${target}\", expected test")
endif()
file(READ_SYMLINK "${prefix}/share/man/man1/[.1" target)
if(NOT target STREQUAL "test.1")
  fail("share/man/man1/[.1 leads to \"${target}\", expected test.1")
endif()
foreach(document README.md LICENSE)
  file(READ "${SOURCE_DIR}/${document}" original)
  file(READ "${prefix}/share/doc/test/${document}" shipped)
  if(NOT shipped STREQUAL original)
    fail("share/doc/test/${document} is not the project's ${document}")
  endif()
endforeach()

# expect(<status> <stdout> <stderr> <name> [args...]): runs <name> from bin/
# as a shell finds it through PATH, under the emulator when there is one.
# No argument may hold "[": CMake's lists do not keep it apart.
include(${CMAKE_CURRENT_LIST_DIR}/../run_by_name.cmake)
function(expect expected_status expected_out expected_err name)
  if(EMULATOR)
    execute_process(COMMAND ${EMULATOR} -0 "${name}" "${bin}/${name}" ${ARGN}
      RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  else()
    run_by_name("${bin}" "${name}" ${ARGN})
  endif()
  string(REPLACE ";" " " shown "${name} ${ARGN}")
  if(NOT "${status}|${out}|${err}" STREQUAL
         "${expected_status}|${expected_out}|${expected_err}")
    fail("${shown}: status ${status}, stdout \"${out}\", stderr \"${err}\"; \
expected ${expected_status}, \"${expected_out}\", \"${expected_err}\"")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

expect(0 "" "" "[" -d "${bin}" "]")
expect(1 "" "" "[" -f "${bin}" "]")
expect(0 "" "" "[" -x "${bin}/test" -a ! -L "${bin}/test" "]")
expect(0 "" "" "[" 12 -gt 3 -a abc != abd "]")
expect(1 "" "[: missing `]'\n" "[" x y)
expect(0 "test - ${VERSION_TEXT}\n" "" test --version)
expect(1 "" "test: argument expected\n" test x y)

# Stripped, with a link to its debug information; the -debug archive holds
# that information, for this very program (the same build ID).
function(sections file out)
  execute_process(COMMAND ${READELF} --wide --sections --notes "${file}"
                  OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    fail("readelf cannot read ${file}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
  set(failures "${failures}" PARENT_SCOPE)
endfunction()
sections("${bin}/test" program)
foreach(section .symtab .debug_info .debug_line)
  if(program MATCHES " \\${section} ")
    fail("bin/test still holds ${section}")
  endif()
endforeach()
if(NOT program MATCHES " \\.gnu_debuglink ")
  fail("bin/test does not name its debug file")
endif()

execute_process(COMMAND ${TAR} -xzf "${DEBUG_ARCHIVE}" -C "${prefix}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${DEBUG_ARCHIVE} does not unpack (${status})")
endif()
set(debug_file "${bin}/.debug/test.debug")
sections("${debug_file}" debug)
foreach(section .debug_info .debug_line .symtab)
  if(NOT debug MATCHES " \\${section} ")
    fail("bin/.debug/test.debug lacks ${section}")
  endif()
endforeach()
execute_process(COMMAND ${READELF} --string-dump=.gnu_debuglink "${bin}/test"
                OUTPUT_VARIABLE link)
if(NOT link MATCHES "\\] +test\\.debug\n")
  fail("bin/test links to another debug file: ${link}")
endif()
set(build_id "Build ID: ([0-9a-f]+)")
string(REGEX MATCH "${build_id}" program_id "${program}")
string(REGEX MATCH "${build_id}" debug_id "${debug}")
if(NOT program_id OR NOT program_id STREQUAL debug_id)
  fail("build IDs differ: program \"${program_id}\", debug file \"${debug_id}\"")
endif()

finish("${ARCHIVE}, unpacked")
