# SPDX-License-Identifier: MIT
# No package may hold a path of the machine that built it: every archive is
# unpacked and each file searched for the source and the build directory.
#
#   cmake -DOUT_DIR=... -DWORK_DIR=... -DSOURCE_DIR=... -DBUILD_DIR=...
#         -DTAR=... -DUNZIP=... -DGREP=... -P no_paths_check.cmake

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
file(REMOVE_RECURSE "${WORK_DIR}")
file(GLOB archives RELATIVE "${OUT_DIR}" "${OUT_DIR}/*.tar.gz" "${OUT_DIR}/*.zip"
     "${OUT_DIR}/*.ZIP")
if(NOT archives)
  message(FATAL_ERROR "no archives in ${OUT_DIR}")
endif()
foreach(archive IN LISTS archives)
  set(tree "${WORK_DIR}/${archive}")
  unpack("${OUT_DIR}/${archive}" "${tree}")
  foreach(path "${SOURCE_DIR}" "${BUILD_DIR}")
    # grep answers 1 when it finds nothing.
    execute_process(COMMAND ${GREP} -r -l -F -e "${path}" .
                    WORKING_DIRECTORY "${tree}" RESULT_VARIABLE status OUTPUT_VARIABLE found)
    if(NOT status EQUAL 1)
      fail("${archive}: ${path} found in ${found}")
    endif()
  endforeach()
endforeach()
finish("no build path in ${archives}")
