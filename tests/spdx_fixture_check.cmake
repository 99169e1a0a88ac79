# SPDX-License-Identifier: MIT
# The licence-line check against a small git repository of right and wrong
# files: it must name exactly the wrong ones.
#
#   cmake -DGIT=... -DCHECK=<spdx_check.cmake> -DWORK_DIR=... -P spdx_fixture_check.cmake

set(repo "${WORK_DIR}/repo")
file(REMOVE_RECURSE "${WORK_DIR}")
set(good_c "// SPDX-License-Identifier: MIT\nint x;\n")
set(good_hash "# SPDX-License-Identifier: MIT\n")
foreach(entry
    "good.cc|${good_c}"
    "lib/good.h|${good_c}"
    "start.S|${good_c}"
    "tool.js|#!/usr/bin/env node\n// SPDX-License-Identifier: MIT\n"
    "CMakeLists.txt|${good_hash}project(x)\n"
    "cmake/good.cmake|${good_hash}"
    "run.sh|#!/bin/sh\n${good_hash}true\n"
    "ci/run|#!/usr/bin/env bash\n${good_hash}true\n"
    "notes.txt|no licence line needed\n"
    "data.json|{}\n"
    "bad.cc|int x;\n// SPDX-License-Identifier: MIT\n"
    "bad-style.cc|${good_hash}"
    "bad.cmake|// SPDX-License-Identifier: MIT\n"
    "sub/CMakeLists.txt|project(y)\n"
    "bad-order.sh|${good_hash}#!/bin/sh\n"
    "ci/checks|#!/usr/bin/env bash\nset -e\n"
    "bad-licence.h|// SPDX-License-Identifier: GPL-2.0\n")
  string(REGEX MATCH "^[^|]*" name "${entry}")
  string(REGEX REPLACE "^[^|]*\\|" "" content "${entry}")
  file(WRITE "${repo}/${name}" "${content}")
endforeach()
execute_process(COMMAND ${GIT} init -q . WORKING_DIRECTORY "${repo}" RESULT_VARIABLE init)
execute_process(COMMAND ${GIT} add -A WORKING_DIRECTORY "${repo}" RESULT_VARIABLE add)
if(NOT init EQUAL 0 OR NOT add EQUAL 0)
  message(FATAL_ERROR "cannot make the fixture repository in ${repo}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -DGIT=${GIT} -DSOURCE_DIR=${repo} -P ${CHECK}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX MATCHALL "no licence line: [^\n]+" named "${err}")
list(SORT named)
set(expected
  "no licence line: bad-licence.h"
  "no licence line: bad-order.sh"
  "no licence line: bad-style.cc"
  "no licence line: bad.cc"
  "no licence line: bad.cmake"
  "no licence line: ci/checks"
  "no licence line: sub/CMakeLists.txt")
if(status EQUAL 0 OR NOT named STREQUAL expected)
  message(FATAL_ERROR "the check answered ${status} and named\n  ${named}\nexpected\n  ${expected}\n${out}${err}")
endif()
message(STATUS "the check names exactly the files without their licence line")
