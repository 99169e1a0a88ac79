# SPDX-License-Identifier: MIT
# Tries the DOS zip as its user would: unzips it into C:\TEST of a dosbox
# drive, puts C:\TEST\BIN on the PATH and runs TEST from a batch file, which
# records each ERRORLEVEL; then reads the LSM record, README and licence.
#
#   cmake -DARCHIVE=... -DWORK_DIR=... -DSOURCE_DIR=... -DVERSION=...
#         -DVERSION_TEXT=... -DEPOCH=... -DUNZIP=... -DDOSBOX=... -DTIMEOUT=...
#         -P try_dos.cmake

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(drive "${WORK_DIR}/drive")
file(REMOVE_RECURSE "${WORK_DIR}")
unpack("${ARCHIVE}" "${drive}/TEST")

# Each row: the expected ERRORLEVEL, then the arguments.
set(rows
  "0|x"
  "0|-f C:\\TEST\\BIN\\TEST.EXE"
  "0|-x C:\\TEST\\BIN\\TEST"
  "0|-d C:\\TEST\\DOC\\TEST -a -s C:\\TEST\\APPINFO\\TEST.LSM"
  "1|-f C:\\TEST\\APPINFO"
  "0|( 12 -gt 3 ) -a abc != abd"
  "1|1 -eq 2")
set(batch "@ECHO OFF\nSET PATH=C:\\TEST\\BIN\nC:\nCD \\\n")
set(index 0)
foreach(row IN LISTS rows)
  string(REGEX REPLACE "^[^|]*\\|" "" arguments "${row}")
  string(APPEND batch "TEST ${arguments}\n"
                      "IF ERRORLEVEL 1 GOTO F${index}\n"
                      "ECHO R${index} 0 >> RESULT.TXT\n"
                      "GOTO N${index}\n"
                      ":F${index}\n"
                      "ECHO R${index} 1 >> RESULT.TXT\n"
                      ":N${index}\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND batch "TEST --version > VERSION.TXT\n")
string(REPLACE "\n" "\r\n" batch "${batch}")
file(WRITE "${drive}/RUN.BAT" "${batch}")
file(WRITE "${WORK_DIR}/dosbox.conf" "[sdl]\noutput=surface\n"
     "[dosbox]\nmemsize=4\n[cpu]\ncore=normal\ncycles=max\n"
     "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n"
     "[autoexec]\nmount c \"${drive}\"\nc:\nCALL RUN.BAT\nexit\n")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
          "HOME=${WORK_DIR}" TZ=UTC0
          ${TIMEOUT} 300 ${DOSBOX} -conf "${WORK_DIR}/dosbox.conf" -exit
  INPUT_FILE /dev/null OUTPUT_FILE "${WORK_DIR}/dosbox.log" ERROR_FILE "${WORK_DIR}/dosbox.log"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  fail("dosbox ended with ${status} (see ${WORK_DIR}/dosbox.log)")
endif()

set(expected "")
set(index 0)
foreach(row IN LISTS rows)
  string(REGEX REPLACE "\\|.*" "" level "${row}")
  string(APPEND expected "R${index} ${level}\n")
  math(EXPR index "${index} + 1")
endforeach()
# file(READ) gives DOS's CR LF as LF.
set(result "")
if(EXISTS "${drive}/RESULT.TXT")
  file(READ "${drive}/RESULT.TXT" result)
endif()
if(NOT result STREQUAL expected)
  fail("errorlevels:\n${result}expected:\n${expected}for the rows ${rows}")
endif()
set(version "")
set(version_hex "")
if(EXISTS "${drive}/VERSION.TXT")
  file(READ "${drive}/VERSION.TXT" version)
  file(READ "${drive}/VERSION.TXT" version_hex HEX)
endif()
if(NOT version STREQUAL "test - ${VERSION_TEXT}\n" OR NOT version_hex MATCHES "0d0a$")
  fail("TEST --version wrote \"${version}\" (${version_hex})")
endif()

# The LSM record: each field a DOS package manager reads, this version, the
# date of the sources.
set(lsm_file "${drive}/TEST/APPINFO/TEST.LSM")
file(READ "${lsm_file}" lsm)
set(ENV{SOURCE_DATE_EPOCH} "${EPOCH}")
string(TIMESTAMP entered "%Y-%m-%d" UTC)
string(REPLACE "." "\\." version_pattern "${VERSION}")
foreach(field "^Begin3\n" "\nTitle: +test\n" "\nVersion: +${version_pattern}\n"
              "\nEntered-date: +${entered}\n" "\nDescription: +[^\n]+\n"
              "\nKeywords: +[^\n]+\n" "\nAuthor: +[^\n]+\n"
              "\nMaintained-by: +[^\n]+\n" "\nPlatforms: +DOS[^\n]*\n"
              "\nCopying-policy: +MIT\n" "\nEnd\n$")
  if(NOT lsm MATCHES "${field}")
    fail("APPINFO/TEST.LSM lacks \"${field}\":\n${lsm}")
  endif()
endforeach()

check_dos_text("${lsm_file}")
check_dos_texts("${drive}/TEST/DOC/TEST/README.TXT" "${drive}/TEST/DOC/TEST/LICENSE.TXT")

finish("${ARCHIVE}, unzipped into C:\\TEST")
