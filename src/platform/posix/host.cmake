# SPDX-License-Identifier: MIT
# The POSIX host: Linux and the other systems with stat(2), the one choice of
# CMakeLists.txt that is not Windows. On native Linux the program itself may
# be linked against musl (cmake/program.cmake), from the same sources.
set(TEST_HOST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/platform-posix.cc)
set(TEST_HOST_ENTRY src/front/main.cc)
set(TEST_HOST_RESOURCES)

# 64-bit file sizes and times on every POSIX target: glibc's 32-bit targets
# otherwise fail stat on a file past 2 GiB or 2038 and the file seems missing.
# musl has both always; the layer checks them at compile time.
add_compile_definitions(_FILE_OFFSET_BITS=64 _TIME_BITS=64)

# Statically linked where the toolchain can, so that the program runs wherever
# it is copied.
set(TEST_HOST_LINK_OPTIONS)
if(TEST_LINK_STATIC)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static)
  check_cxx_source_compiles("int main() { return 0; }" TEST_CAN_LINK_STATIC)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(TEST_CAN_LINK_STATIC)
    set(TEST_HOST_LINK_OPTIONS -static)
  else()
    message(STATUS "Static linking not available: linking test dynamically")
  endif()
endif()

# "[" is a relative symbolic link to the program.
set(TEST_BRACKET_NAME "[")
set(TEST_BRACKET_MADE_BY link)
