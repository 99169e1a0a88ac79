# SPDX-License-Identifier: MIT
# Checks the manual page: clean under groff with every warning on, and in step
# with the program it describes (version, operators, diagnostics).
#
#   cmake -DGROFF=... -DMANUAL=... -DMESSAGES=... -DPROGRAM_DIR=...
#         -DWORK_DIR=... -P manual_check.cmake
#
# MESSAGES is the source that writes the evaluator's messages (state.h);
# PROGRAM_DIR holds the built "test" and "[", which are run by name; WORK_DIR
# receives a scratch copy of the page. Prints
# "groff not found" and does nothing else when GROFF is not usable.

foreach(required GROFF MANUAL MESSAGES PROGRAM_DIR WORK_DIR)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "manual_check.cmake needs -D${required}=...")
  endif()
endforeach()
if(NOT GROFF OR NOT EXISTS "${GROFF}")
  message(STATUS "groff not found: the manual page is not checked")
  return()
endif()

set(failures "")
macro(fail text)
  string(APPEND failures "\n  ${text}")
endmacro()

# 1. No warning of any kind, no output at all.
execute_process(COMMAND "${GROFF}" -man -ww -z "${MANUAL}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
  fail("groff -man -ww -z: status ${status}\n${out}${err}")
endif()

# The page as a reader sees it, reduced to plain words: no hyphenation, no
# overstriking, one blank between words. Some systems render the typed "'",
# "`" and "-" as themselves; here they get the typographic glyphs groff gives
# them elsewhere, so that a diagnostic or an option written without the right
# escape (\(aq, \(ga, \-) does not match what the program prints. Only the
# minus sign of "\-" turns back into "-".
file(READ "${MANUAL}" page)
set(glyphs ".char ' \\[cq]\n.char ` \\[oq]\n.char - \\[hy]\n.char \\- \\[mi]\n")
string(REGEX MATCH "^(.*\n)?\\.TH [^\n]*\n" title "${page}")
string(LENGTH "${title}" after_title)
string(SUBSTRING "${page}" ${after_title} -1 body)
set(page "${title}${glyphs}${body}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(glyph_page "${WORK_DIR}/test-glyphs.1")
file(WRITE "${glyph_page}" "${page}")
execute_process(COMMAND "${GROFF}" -man -Tutf8 -rHY=0 -P-cbou "${glyph_page}"
  RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "groff -Tutf8 failed (${status}): ${err}")
endif()
string(REPLACE "−" "-" text "${text}")  # U+2212 minus sign
string(REGEX REPLACE "[ \t\n]+" " " text "${text}")
set(text " ${text} ")

include(${CMAKE_CURRENT_LIST_DIR}/run_by_name.cmake)

# run(<name> [args...]): runs the built program by name, as a shell would.
function(run name)
  run_by_name("${PROGRAM_DIR}" "${name}" ${ARGN})
  set(status "${status}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

# 2. The version shown in the page footer is the program's.
run(test --version)
if(NOT out MATCHES "^test - ([^\n]+)\n$")
  fail("unexpected version line: ${out}")
else()
  string(FIND "${text}" " ${CMAKE_MATCH_1} " at)
  if(at EQUAL -1)
    fail("the page does not show the version \"${CMAKE_MATCH_1}\"")
  endif()
endif()

# 3. Every operator and option of the usage text is described: it appears as
# a word of its own (or in brackets, when optional) in the DESCRIPTION section.
string(REGEX MATCH " DESCRIPTION .* EXIT STATUS " description "${text}")
run(test --help)
string(REGEX MATCHALL "[ [](-?-[A-Za-z]+|!=|=|!)[] ]" words "${out}")
list(TRANSFORM words REPLACE "^.(.*).$" "\\1")
list(REMOVE_DUPLICATES words)
list(LENGTH words count)
if(count LESS 30)
  fail("only ${count} operators found in the usage text: ${words}")
endif()
foreach(word IN LISTS words)
  string(FIND "${description}" " ${word} " at)
  string(FIND "${description}" " [${word}] " optional_at)
  if(at EQUAL -1 AND optional_at EQUAL -1)
    fail("operator or option ${word} is not described in the page")
  endif()
endforeach()

# 4. Every message of the evaluator is listed in DIAGNOSTICS with its own
# wording, and is provoked here. The messages are read from the routines that
# print them: each format's text around its "%s" (the part the page can show
# literally).
# Square brackets would upset CMake's lists ("missing `]'"): they are kept
# as <OPEN> and <CLOSE> in lists, and put back where a message is looked for.
file(READ "${MESSAGES}" source)
string(REPLACE "[" "<OPEN>" source "${source}")
string(REPLACE "]" "<CLOSE>" source "${source}")
function(unbracket var)
  string(REPLACE "<OPEN>" "[" text "${${var}}")
  string(REPLACE "<CLOSE>" "]" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()
string(REGEX MATCHALL "fail_syntax\\(\"[^\"]*\"" formats "${source}")
set(messages "")
foreach(format IN LISTS formats)
  string(REGEX REPLACE "^fail_syntax\\(\"(.*)\"$" "\\1" format "${format}")
  string(REPLACE "\\n" "" format "${format}")
  string(REPLACE "%s" ";" parts "${format}")
  foreach(part IN LISTS parts)
    if(NOT part MATCHES "^ *$")
      list(APPEND messages "${part}")
    endif()
  endforeach()
endforeach()
list(LENGTH messages count)
if(count LESS 9)
  fail("only ${count} messages read from ${MESSAGES}: ${messages}")
endif()
string(REGEX MATCH " DIAGNOSTICS .* EXAMPLES " diagnostics "${text}")
foreach(message IN LISTS messages)
  unbracket(message)
  string(FIND "${diagnostics}" "${message}" in_page)
  if(in_page EQUAL -1)
    fail("diagnostic \"${message}\" is not in the page's DIAGNOSTICS")
  endif()
endforeach()

# Each case provokes one message; the expected text must be in the program's
# standard error and hold one of the messages read above.
set(provoked "")
function(diagnostic expected name)
  run("${name}" ${ARGN})
  string(REPLACE ";" " " shown "${name} ${ARGN}")
  string(FIND "${err}" "${expected}" in_err)
  if(NOT status EQUAL 1 OR in_err EQUAL -1)
    fail("${shown}: status ${status}, stderr \"${err}\", expected \"${expected}\"")
  endif()
  set(known FALSE)
  foreach(message IN LISTS messages)
    set(text "${message}")
    unbracket(text)
    string(FIND "${expected}" "${text}" at)
    if(NOT at EQUAL -1)
      set(known TRUE)
      list(APPEND provoked "${message}")
    endif()
  endforeach()
  if(NOT known)
    fail("${shown}: \"${expected}\" is no message of ${MESSAGES}")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
  set(provoked "${provoked}" PARENT_SCOPE)
endfunction()

diagnostic("missing `]'" "[" x y)
diagnostic("too many arguments" test a b c d e)
diagnostic("argument expected" test x -a -f)
diagnostic("')' expected, found " test "(" x y ")")
diagnostic(": unary operator expected" test -o x)
diagnostic(": binary operator expected" test x y z)
diagnostic("integer expression expected before " test x -eq 1)
diagnostic("integer expression expected after " test 1 -eq x)
diagnostic("-nt does not accept -l" test -l x -nt y)
diagnostic("-ot does not accept -l" test x -ot -l y)
diagnostic("-ef does not accept -l" test -l x -ef y)

# Only running out of memory is not provoked: it would take more memory than
# a test should.
foreach(message IN LISTS messages)
  list(FIND provoked "${message}" at)
  unbracket(message)
  if(at EQUAL -1 AND NOT message STREQUAL "memory exhausted")
    fail("no case here provokes \"${message}\"")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "manual page check failed:${failures}")
endif()
message(STATUS "manual page check passed")
