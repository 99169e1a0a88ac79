# SPDX-License-Identifier: MIT
# test_foreign_build(<target> SOURCE_DIR <dir> BINARY_DIR <dir> TOOLCHAIN <file>
#                    PRODUCT <file> [CMAKE_ARGS <arg>...])
#
# A program for another host, built with its toolchain beside this host's
# tests, as a release build with this build's warning setting. Built every
# time: the outer build cannot see which sources changed.
include(ExternalProject)

function(test_foreign_build target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SOURCE_DIR;BINARY_DIR;TOOLCHAIN;PRODUCT"
                        "CMAKE_ARGS")
  ExternalProject_Add(${target}
    SOURCE_DIR ${arg_SOURCE_DIR}
    BINARY_DIR ${arg_BINARY_DIR}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${arg_TOOLCHAIN}
               -DCMAKE_BUILD_TYPE=Release
               -DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR}
               ${arg_CMAKE_ARGS}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${arg_PRODUCT})
endfunction()
