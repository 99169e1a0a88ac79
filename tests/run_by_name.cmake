# SPDX-License-Identifier: MIT
# run_by_name(<bin directory> <name> [args...]): runs <name> found through a
# PATH that holds only <bin directory>, so the program sees its invocation name
# exactly as a shell would pass it. Sets status, out and err in the caller.
function(run_by_name bin name)
  set(saved_path "$ENV{PATH}")
  file(TO_NATIVE_PATH "${bin}" native_bin)
  set(ENV{PATH} "${native_bin}")
  execute_process(COMMAND "${name}" ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(ENV{PATH} "${saved_path}")
  set(status "${status}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()
