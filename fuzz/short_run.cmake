# SPDX-License-Identifier: MIT
# A short fuzzing run from the case table's seeds, as a CTest test:
#
#   cmake -DFUZZ=... -DCORPUS_TOOL=... -DDICT=... -DWORK_DIR=... -DSECONDS=...
#         -P short_run.cmake
#
# WORK_DIR is emptied first and holds the seeds and the corpus the run grows.
foreach(required FUZZ CORPUS_TOOL DICT WORK_DIR SECONDS)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "short_run.cmake needs -D${required}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/seeds" "${WORK_DIR}/corpus")
execute_process(COMMAND "${CORPUS_TOOL}" "${WORK_DIR}/seeds"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "writing the seeds failed (${status})")
endif()
# -close_fd_mask=3: the program under test writes diagnostics on every other
# input; the fuzzer's own report still reaches standard error.
execute_process(COMMAND "${FUZZ}" -close_fd_mask=3 -max_total_time=${SECONDS}
                        -max_len=4096 -dict=${DICT}
                        "${WORK_DIR}/corpus" "${WORK_DIR}/seeds"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the fuzzer found a fault (status ${status})")
endif()
