# SPDX-License-Identifier: MIT
# The driver lets no emulator start a host process: a stand-in for the
# emulator that tries, as this build's C system() does, ends the session with
# status 2 and the refusal on standard error, and the process never runs.
#   cmake -DNODE=... -DDRIVER=... -DWORK=... -P refusal_check.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/dist ${WORK}/c ${WORK}/out)
foreach(module IN ITEMS node:child_process child_process)
  file(WRITE ${WORK}/dist/emulators.js
    "global.emulators = { dosboxXNode: async () => {\n"
    "  require('${module}').spawnSync('touch', ['${WORK}/out/ran']);\n"
    "} };\n")
  execute_process(
    COMMAND ${NODE} ${DRIVER} ${WORK}/dist ${WORK}/c ${WORK}/out "#=# END"
    RESULT_VARIABLE status ERROR_VARIABLE error OUTPUT_QUIET TIMEOUT 60)
  if(NOT status EQUAL 2)
    message(FATAL_ERROR "${module}: the driver ended with ${status}, not 2:\n${error}")
  endif()
  if(NOT error MATCHES "refused child_process\\.spawnSync")
    message(FATAL_ERROR "${module}: the refusal is not logged:\n${error}")
  endif()
  if(EXISTS ${WORK}/out/ran)
    message(FATAL_ERROR "${module}: the host process ran")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
