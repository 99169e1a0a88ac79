# SPDX-License-Identifier: MIT
# Two runs of the package preset in two directories give the same bytes: the
# source tree (without its build/ and .git) is copied elsewhere and packaged
# there with the same SOURCE_DATE_EPOCH, and every file of the two package
# directories is compared.
#
#   cmake -DSOURCE_DIR=... -DOUT_DIR=... -DWORK_DIR=... -DEPOCH=...
#         -P reproducible_check.cmake

# A longer path than the first run's, so that a path kept anywhere shows.
set(copy "${WORK_DIR}/a-second-source-directory")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${copy}")
file(GLOB entries RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*" "${SOURCE_DIR}/.*")
list(REMOVE_ITEM entries build .git)
foreach(entry IN LISTS entries)
  file(COPY "${SOURCE_DIR}/${entry}" DESTINATION "${copy}")
endforeach()

foreach(step "--preset;package" "--build;--preset;package")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${EPOCH}
                          ${CMAKE_COMMAND} ${step}
                  WORKING_DIRECTORY "${copy}" RESULT_VARIABLE status
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake ${step} in ${copy} failed (${status}):\n${out}${err}")
  endif()
endforeach()

set(second "${copy}/build/package")
file(GLOB first_files RELATIVE "${OUT_DIR}" "${OUT_DIR}/*")
file(GLOB second_files RELATIVE "${second}" "${second}/*")
list(SORT first_files)
list(SORT second_files)
if(NOT first_files STREQUAL second_files)
  message(FATAL_ERROR "the runs wrote different files:\n  ${first_files}\n  ${second_files}")
endif()
set(differing "")
foreach(name IN LISTS first_files)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT_DIR}/${name}"
                          "${second}/${name}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    list(APPEND differing ${name})
  endif()
endforeach()
if(differing)
  message(FATAL_ERROR "not the same bytes from ${SOURCE_DIR} and ${copy}: ${differing}")
endif()
message(STATUS "the same bytes from both directories: ${first_files}")
