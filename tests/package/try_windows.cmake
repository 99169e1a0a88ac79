# SPDX-License-Identifier: MIT
# Tries the Windows zip as its user would: unzips it into a folder and runs
# test.exe and [.exe from there (under wine, whose prefix and server the
# test's environment and fixture give), and reads its README and licence.
#
#   cmake -DARCHIVE=... -DWORK_DIR=... -DSOURCE_DIR=... -DVERSION_TEXT=...
#         -DUNZIP=... -DWINE=... -P try_windows.cmake

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(folder "${WORK_DIR}/test")
file(REMOVE_RECURSE "${WORK_DIR}")
unpack("${ARCHIVE}" "${folder}")

# expect(<status> <stdout regex> <stderr regex> <program> [args...]): runs
# <program> of the folder, in the folder, under wine. The outputs must match
# as a whole; file(READ) gives a CR LF line end as LF. No argument may hold
# "[".
function(expect expected_status out_regex err_regex program)
  # Files, not pipes: wine's own processes, started by the first program,
  # would hold a pipe open long after the program ended.
  execute_process(COMMAND ${WINE} "${folder}/${program}" ${ARGN}
    WORKING_DIRECTORY "${folder}" INPUT_FILE /dev/null
    OUTPUT_FILE "${WORK_DIR}/out" ERROR_FILE "${WORK_DIR}/err"
    RESULT_VARIABLE status)
  file(READ "${WORK_DIR}/out" out)
  file(READ "${WORK_DIR}/err" err)
  string(REPLACE ";" " " shown "${program} ${ARGN}")
  if(NOT "${status}" STREQUAL "${expected_status}" OR NOT out MATCHES "^${out_regex}$"
     OR NOT err MATCHES "^${err_regex}$")
    fail("${shown}: status ${status}, stdout \"${out}\", stderr \"${err}\"; \
expected ${expected_status}, \"${out_regex}\", \"${err_regex}\"")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

expect(0 "" "" test.exe -f README.txt -a -x test.exe)
expect(0 "" "" test.exe -x test)  # the extension found as Windows finds it
expect(1 "" "" test.exe -d LICENSE.txt)
expect(0 "" "" test.exe 12 -gt 3 -a abc != abd)
expect(0 "test - ${VERSION_TEXT}\n" "" test.exe --version)
expect(0 "" "" "[.exe" -e NUL "]")
expect(1 "" "[^\n]*\\[(\\.exe)?: missing `\\]'\n" "[.exe" x y)

check_dos_texts("${folder}/README.txt" "${folder}/LICENSE.txt")

finish("${ARCHIVE}, unzipped")
