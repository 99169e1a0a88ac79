# SPDX-License-Identifier: MIT
# The MS-DOS program: a 386 real-mode .EXE in one 64 KiB segment, built from
# the same evaluator sources with clang for 16-bit code, GNU ld and a linker
# script, and nothing of the host build. With BUILD_TESTING the host-side test
# runs it, and a DOS-side runner program, under dosbox.
#
#   cmake --preset dos && cmake --build --preset dos   -> build/dos/test.exe
#   cmake --workflow --preset dos-test
option(BUILD_TESTING "Build the tests that run the program under dosbox" OFF)
enable_testing()

find_program(TEST_DOS_CXX NAMES clang++-14 clang++ REQUIRED)
find_program(TEST_DOS_LD NAMES ld.bfd ld REQUIRED)
find_program(TEST_DOS_OBJCOPY NAMES objcopy REQUIRED)

set(dos_source ${PROJECT_SOURCE_DIR}/src)
set(dos_flags
  --target=i386-unknown-none-code16 -march=i386 -Os -std=c++17
  -ffreestanding -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables
  -fno-pic -fno-stack-protector -fno-threadsafe-statics -nostdlib -nostdinc++
  -nostdlibinc -ffunction-sections -fdata-sections
  -isystem ${dos_source}/platform/dos/include -I${dos_source}
  -I${PROJECT_BINARY_DIR}/generated
  ${TEST_WARNINGS})
if(CMAKE_COMPILE_WARNING_AS_ERROR)
  list(APPEND dos_flags -Werror)
endif()

# The DOS run-time every DOS program of the project links: start-up, the INT
# 21h calls, the argument vector, a C library of its own, and the family's
# name rules they use.
set(dos_runtime_sources
  src/platform/dos/start.S
  src/platform/dos/crt.cc
  src/platform/dos/dos.cc
  src/platform/dos/command_line.cc
  src/platform/dos/libc.cc
  src/platform/dos_family/command_words.cc
  src/platform/dos_family/dos_rules.cc)

# The layer: what the evaluator asks of DOS, and the family's rules it takes.
set(TEST_HOST_SOURCES
  src/platform/dos/platform-dos.cc
  src/platform/dos_family/dos_access.cc
  src/platform/dos_family/dos_date.cc)
# No "[" is made: "[" is no valid character of a DOS file name.

# dos_program(TARGET FILE SOURCE...): compiles the sources (relative to the
# project's directory, or absolute) for DOS and links FILE, an .EXE, with its link map beside it.
function(dos_program target file)
  set(objects)
  foreach(source IN LISTS ARGN dos_runtime_sources)
    if(NOT IS_ABSOLUTE ${source})
      set(source ${PROJECT_SOURCE_DIR}/${source})
    endif()
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    set(object ${CMAKE_CURRENT_BINARY_DIR}/dos_objects/${target}/${relative}.o)
    get_filename_component(object_dir ${object} DIRECTORY)
    add_custom_command(
      OUTPUT ${object}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${object_dir}
      COMMAND ${TEST_DOS_CXX} ${dos_flags} -MD -MF ${object}.d -c ${source} -o ${object}
      DEPENDS ${source}
      DEPFILE ${object}.d
      COMMENT "DOS: compiling ${relative}"
      VERBATIM)
    list(APPEND objects ${object})
  endforeach()
  set(script ${dos_source}/platform/dos/program.ld)
  set(elf ${CMAKE_CURRENT_BINARY_DIR}/${file}.elf)
  add_custom_command(
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${file}
    COMMAND ${TEST_DOS_LD} -m elf_i386 -T ${script} --gc-sections
            --no-warn-rwx-segments -Map=${CMAKE_CURRENT_BINARY_DIR}/${file}.map
            -o ${elf} ${objects}
    COMMAND ${TEST_DOS_OBJCOPY} -O binary ${elf} ${CMAKE_CURRENT_BINARY_DIR}/${file}
    DEPENDS ${objects} ${script}
    COMMENT "DOS: linking ${file}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${file})
endfunction()

# The entry is main, which the start-up code (crt.cc) calls with the words of
# the command tail.
dos_program(test_dos test.exe
  ${TEST_PROGRAM_CORE_SOURCES}
  src/front/main.cc
  src/front/end_program.cc
  ${TEST_HOST_SOURCES})

if(BUILD_TESTING)
  add_subdirectory(tests/dos)
endif()
