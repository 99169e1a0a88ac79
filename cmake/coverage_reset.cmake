# SPDX-License-Identifier: MIT
# Removes the coverage counts (*.gcda) below DIR.
file(GLOB_RECURSE counts "${DIR}/*.gcda")
if(counts)
  file(REMOVE ${counts})
endif()
