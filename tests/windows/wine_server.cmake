# SPDX-License-Identifier: MIT
# cmake -DWINE=... -DWINESERVER=... -DACTION=start|stop -P wine_server.cmake
# start: makes the prefix (WINEPREFIX) ready and leaves one server running;
# stop: shuts that server down. Every output goes to /dev/null: the server
# outlives this script and must hold none of its pipes.
if(ACTION STREQUAL "start")
  execute_process(COMMAND ${WINE} wineboot --init
                  INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null)
  execute_process(COMMAND ${WINESERVER} -w)
  execute_process(COMMAND ${WINESERVER} -p
                  INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null
                  RESULT_VARIABLE started)
  if(NOT started EQUAL 0)
    message(FATAL_ERROR "wineserver -p failed: ${started}")
  endif()
elseif(ACTION STREQUAL "stop")
  execute_process(COMMAND ${WINESERVER} -k
                  INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null)
else()
  message(FATAL_ERROR "ACTION must be start or stop")
endif()
