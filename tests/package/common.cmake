# SPDX-License-Identifier: MIT
# What the package test scripts share: failures gathered and reported
# together, unpacking an archive as its user would, and the plain texts of
# the Windows and DOS packages.

set(failures "")
function(fail text)
  set(failures "${failures}\n  ${text}" PARENT_SCOPE)
endfunction()

# finish(<what>): stops with every failure gathered, or says <what> passed.
function(finish what)
  if(failures)
    message(FATAL_ERROR "${what}:${failures}")
  endif()
  message(STATUS "${what}: passed")
endfunction()

# unpack(<archive> <directory>): into <directory>, made afresh, with tar or
# unzip (TAR, UNZIP) by the archive's name.
function(unpack archive directory)
  file(REMOVE_RECURSE "${directory}")
  file(MAKE_DIRECTORY "${directory}")
  if(archive MATCHES "\\.tar\\.gz$")
    execute_process(COMMAND ${TAR} -xzf "${archive}" -C "${directory}"
                    RESULT_VARIABLE status)
  else()
    execute_process(COMMAND ${UNZIP} -q "${archive}" -d "${directory}"
                    RESULT_VARIABLE status)
  endif()
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${archive} does not unpack (${status})")
  endif()
endfunction()

# check_dos_text(<file>): ASCII, every line ending in CR LF.
function(check_dos_text file)
  if(NOT EXISTS "${file}")
    set(failures "${failures}\n  missing: ${file}" PARENT_SCOPE)
    return()
  endif()
  # file(READ) turns CR LF into LF, so the line ends are seen in hex. Once
  # every byte is ASCII, "0d0a" can only be a CR LF pair.
  file(READ "${file}" text)
  string(REGEX REPLACE "[ -~\t\n]" "" other "${text}")
  file(READ "${file}" hex HEX)
  string(REPLACE "0d0a" "" bare "${hex}")
  if(NOT other STREQUAL "")
    set(failures "${failures}\n  ${file}: not ASCII: ${other}" PARENT_SCOPE)
  elseif(bare MATCHES "0a|0d")
    set(failures "${failures}\n  ${file}: a line does not end in CR LF" PARENT_SCOPE)
  endif()
endfunction()

# check_dos_texts(<readme> <license>): the plain-text README and licence of the
# Windows and DOS packages. Both are ASCII with CR LF line ends; the README
# holds the project's README and then the manual page, the licence is the
# project's LICENSE. Needs SOURCE_DIR; adds to the caller's failures.
function(check_dos_texts readme license)
  check_dos_text("${readme}")
  check_dos_text("${license}")
  if(EXISTS "${readme}")
    file(READ "${readme}" text)
    foreach(part "^# test -- evaluate a conditional expression\n"
                 "\n## Install\n"
                 "\nThe manual page, test\\(1\\)\n"
                 "\nTEST\\(1\\) +User Commands +TEST\\(1\\)\n"
                 "\nEXIT STATUS\n")
      if(NOT text MATCHES "${part}")
        string(APPEND failures "\n  ${readme} lacks \"${part}\"")
      endif()
    endforeach()
  endif()
  if(EXISTS "${license}")
    file(READ "${SOURCE_DIR}/LICENSE" original)
    string(REPLACE "\n" "\r\n" original "${original}")
    get_filename_component(scratch "${license}.expected" ABSOLUTE)
    file(WRITE "${scratch}" "${original}")
    file(READ "${scratch}" original HEX)
    file(READ "${license}" text HEX)
    if(NOT text STREQUAL original)
      string(APPEND failures "\n  ${license} is not the project's LICENSE")
    endif()
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()
