# SPDX-License-Identifier: MIT
# The DOS program's link: only the project's own objects went in, and the
# evaluator (src/eval, src/front) asks its host for nothing beyond the
# functions PLATFORM_HEADER declares and a handful of C functions. (The size
# limit is the linker script's: a larger program does not link.)
#
#   cmake -DNM=... -DMAP=... -DPROGRAM=... -DOBJECT_DIR=... -DPLATFORM_HEADER=...
#         -P link_check.cmake
cmake_minimum_required(VERSION 3.25)

foreach(required NM MAP PROGRAM OBJECT_DIR PLATFORM_HEADER)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "link_check.cmake needs -D${required}=...")
  endif()
endforeach()

set(failures "")

file(SIZE "${PROGRAM}" size)

# The functions of the platform interface: every top-level declaration of
# the header, "TYPE name(...);".
file(STRINGS "${PLATFORM_HEADER}" declarations REGEX "^[A-Za-z[].*[ *][a-z_][a-z0-9_]*\\(.*\\);$")
set(platform_functions "")
foreach(declaration IN LISTS declarations)
  string(REGEX MATCH "[a-z_][a-z0-9_]*\\(" name "${declaration}")
  string(REGEX REPLACE "\\($" "" name "${name}")
  list(APPEND platform_functions "${name}")
endforeach()
if(NOT "platform_stat" IN_LIST platform_functions)
  string(APPEND failures "\n  no platform functions found in ${PLATFORM_HEADER}")
endif()

file(STRINGS "${MAP}" loads REGEX "^LOAD ")
set(core_objects "")
foreach(line IN LISTS loads)
  string(REGEX REPLACE "^LOAD " "" object "${line}")
  string(FIND "${object}" "${OBJECT_DIR}/" at)
  if(NOT at EQUAL 0)
    string(APPEND failures "\n  linked from outside the project: ${object}")
  elseif(object MATCHES "/src/(eval|front)/")
    list(APPEND core_objects "${object}")
  endif()
endforeach()
if(core_objects STREQUAL "")
  string(APPEND failures "\n  no evaluator objects in ${MAP}")
endif()

execute_process(COMMAND "${NM}" -u -C ${core_objects} OUTPUT_VARIABLE undefined
                RESULT_VARIABLE status)
execute_process(COMMAND "${NM}" --defined-only -C ${core_objects} OUTPUT_VARIABLE defined)
if(NOT status EQUAL 0)
  string(APPEND failures "\n  nm failed on the evaluator's objects")
endif()
string(REGEX MATCHALL "[ \t]U [^\n]+" wanted "${undefined}")
set(c_functions strlen strcmp strncmp strchr strstr realloc errno memcpy memset)
foreach(entry IN LISTS wanted)
  string(REGEX REPLACE "^[ \t]U " "" symbol "${entry}")
  string(FIND "${defined}" " ${symbol}\n" inside)
  if(NOT inside EQUAL -1)
    continue()
  endif()
  string(REGEX REPLACE "\\(.*" "" name "${symbol}")
  if(name IN_LIST platform_functions OR symbol IN_LIST c_functions)
    continue()
  endif()
  string(APPEND failures "\n  the evaluator needs ${symbol}")
endforeach()

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "link check failed:${failures}")
endif()
message(STATUS "${PROGRAM}: ${size} bytes; the evaluator needs nothing else")
