# SPDX-License-Identifier: MIT
# Every source file git tracks begins with its licence line, in the comment
# form of its language, after a "#!" line where it has one:
#
#   C, C++, assembler (.c .cc .cpp .cxx .h .hh .hpp .S), JS (.js .mjs .cjs):
#     // SPDX-License-Identifier: MIT
#   CMake (CMakeLists.txt, .cmake), shell (.sh .bash, or a "#!" line naming
#   sh or bash):
#     # SPDX-License-Identifier: MIT
#
#   cmake -DGIT=... -DSOURCE_DIR=... -P spdx_check.cmake
#
# Prints "not a git checkout" and checks nothing when SOURCE_DIR is none.
# Every file without its line is named, one a line, after "no licence line: ".

execute_process(COMMAND ${GIT} ls-files
                WORKING_DIRECTORY "${SOURCE_DIR}" RESULT_VARIABLE status
                OUTPUT_VARIABLE files ERROR_QUIET)
if(NOT status EQUAL 0)
  message(STATUS "not a git checkout: ${SOURCE_DIR}")
  return()
endif()
string(REGEX MATCHALL "[^\n]+" files "${files}")

set(line "SPDX-License-Identifier: MIT\n")
set(missing "")
set(checked 0)
foreach(file IN LISTS files)
  set(path "${SOURCE_DIR}/${file}")
  if(IS_SYMLINK "${path}" OR NOT EXISTS "${path}" OR IS_DIRECTORY "${path}")
    continue()
  endif()
  file(READ "${path}" head LIMIT 256)
  set(comment "")
  if(file MATCHES "\\.(c|cc|cpp|cxx|h|hh|hpp|S|js|mjs|cjs)$")
    set(comment "// ")
  elseif(file MATCHES "(^|/)CMakeLists\\.txt$|\\.(cmake|sh|bash)$"
         OR head MATCHES "^#![^\n]*[/ ](ba)?sh[ \n]")
    set(comment "# ")
  endif()
  if(comment STREQUAL "")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  string(REGEX REPLACE "^#![^\n]*\n" "" after_interpreter "${head}")
  string(FIND "${after_interpreter}" "${comment}${line}" at)
  # A "#!" line below the licence line no longer starts the script.
  string(FIND "${after_interpreter}" "${comment}${line}#!" displaced)
  if(NOT at EQUAL 0 OR displaced EQUAL 0)
    string(APPEND missing "no licence line: ${file}\n")
  endif()
endforeach()

if(missing)
  message(FATAL_ERROR "${missing}")
endif()
message(STATUS "${checked} source files carry the licence line")
