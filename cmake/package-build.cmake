# SPDX-License-Identifier: MIT
# Included into the project of every packaged program (CMAKE_PROJECT_INCLUDE):
# no path of the machine that built it may end up in a package, so the source
# and build directories are written as "." in debug information and in any
# file name the compiler records. The build directory is named last: it lies
# inside the source directory and must win there. Linux programs carry debug
# information, which packaging moves into the -debug archive.
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
                    "-ffile-prefix-map=${PROJECT_BINARY_DIR}=.")
# A build ID ties the program to its debug file (and lets gdb find that file
# under /usr/lib/debug/.build-id); musl's gcc settings leave it out otherwise.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  add_compile_options(-g)
  add_link_options(-Wl,--build-id=sha1)
endif()

# How the package tests start this build's program: the emulator of a cross
# toolchain (empty where this host runs the program itself).
file(WRITE ${PROJECT_BINARY_DIR}/package-emulator.txt "${CMAKE_CROSSCOMPILING_EMULATOR}")
