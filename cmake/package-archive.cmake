# SPDX-License-Identifier: MIT
# Lays out one package and writes its archive; the one place that says what
# goes where. Run by the package build (cmake/package.cmake):
#
#   cmake -DKIND=linux|windows|dos -DBUILD_DIR=... -DWORK_DIR=... -DOUT_DIR=...
#         -DEPOCH=... -DVERSION=... -DNAME=test-<version> -DSOURCE_DIR=...
#         -DMANUAL=... -DTAR=... -DGZIP=... -DZIP=... -DGROFF=...
#         [-DARCH=...] [-DDOS_ZIP=...] -P package-archive.cmake
#   cmake -DKIND=sums -DOUT_DIR=... -DFILES=<names> -P package-archive.cmake
#
# Archives come out the same byte for byte from the same sources: entries in
# name order, every time EPOCH, owner and group 0, modes 755 for programs and
# 644 for the rest; no directory entries, so that unpacking into an existing
# prefix leaves its directories as they are.

function(run what)
  execute_process(COMMAND ${ARGN} RESULTS_VARIABLE statuses ERROR_VARIABLE err
                  OUTPUT_VARIABLE out ${run_options})
  foreach(status IN LISTS statuses)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${what} failed (${statuses}): ${out}${err}")
    endif()
  endforeach()
endfunction()

if(KIND STREQUAL "sums")
  # The format sha256sum -c reads: the digest, two blanks, the name.
  set(sums "")
  foreach(name IN LISTS FILES)
    file(SHA256 "${OUT_DIR}/${name}" digest)
    string(APPEND sums "${digest}  ${name}\n")
  endforeach()
  file(WRITE "${OUT_DIR}/SHA256SUMS" "${sums}")
  file(GLOB present RELATIVE "${OUT_DIR}" "${OUT_DIR}/*")
  list(REMOVE_ITEM present ${FILES} SHA256SUMS)
  foreach(stale IN LISTS present)
    message(STATUS "Removing ${OUT_DIR}/${stale}, not made by this build")
    file(REMOVE_RECURSE "${OUT_DIR}/${stale}")
  endforeach()
  return()
endif()

foreach(required KIND BUILD_DIR WORK_DIR OUT_DIR EPOCH VERSION NAME SOURCE_DIR
                 MANUAL TAR GZIP ZIP GROFF)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "package-archive.cmake needs -D${required}=...")
  endif()
endforeach()

# A tool the program's build found for its target (strip, objcopy).
function(build_tool variable out)
  file(STRINGS "${BUILD_DIR}/CMakeCache.txt" line REGEX "^${variable}:[A-Z]+=")
  string(REGEX REPLACE "^[^=]*=" "" tool "${line}")
  if(NOT EXISTS "${tool}")
    message(FATAL_ERROR "${BUILD_DIR} names no ${variable}")
  endif()
  set(${out} "${tool}" PARENT_SCOPE)
endfunction()

# The names of a directory's files and links, one a line in byte order, for
# tar and zip to read. Found by find(1): CMake's lists cannot hold a name
# with "[" in it.
set(list_files find . -mindepth 1 ! -type d -printf "%P\\n" COMMAND sort)
set(ENV{LC_ALL} C)

# tar_gz(<archive> <directory>): every file and link below <directory>.
function(tar_gz archive directory)
  set(run_options WORKING_DIRECTORY "${directory}" OUTPUT_FILE "${archive}")
  run("tar of ${directory}" ${list_files}
      COMMAND ${TAR} --create --file=- --format=gnu --no-recursion
              --verbatim-files-from --files-from=- --mtime=@${EPOCH}
              --owner=0 --group=0 --numeric-owner --mode=u=rwX,go=rX
      COMMAND ${GZIP} -9 --no-name)
endfunction()

# zip(<archive> <directory>): every file below <directory>. Zip keeps local
# time, so the files are dated in UTC; programs (.exe) get mode 755, the rest
# 644, and no other attribute (-X) nor directory entry (-D) is stored.
function(zip archive directory)
  set(ENV{TZ} UTC0)
  set(ENV{ZIPOPT} "")
  set(run_options WORKING_DIRECTORY "${directory}")
  run("dating ${directory}" find . -exec touch -h -d @${EPOCH} {} +)
  run("modes in ${directory}" find . -type f -exec chmod 644 {} +)
  run("modes of programs in ${directory}"
      find . -type f -iname *.exe -exec chmod 755 {} +)
  file(REMOVE "${archive}")
  run("zip of ${directory}" ${list_files} COMMAND ${ZIP} -X -D -9 -q "${archive}" -@)
endfunction()

# crlf_text(<out> <file>...): the files' text, joined, as plain ASCII with
# CR LF line ends, for DOS and Windows. The few typographic characters the
# texts use get their ASCII spelling; any other would be garbled on DOS's
# code page, so it stops the build.
function(crlf_text out)
  set(text "")
  foreach(file IN LISTS ARGN)
    file(READ "${file}" part)
    string(APPEND text "${part}")
  endforeach()
  foreach(pair "—;--" "–;-" "−;-" "…;..." "µ;u" "→;->" "×;x" "‘;'" "’;'"
               "“;\"" "”;\"")
    list(GET pair 0 from)
    list(GET pair 1 to)
    string(REPLACE "${from}" "${to}" text "${text}")
  endforeach()
  string(REGEX REPLACE "[ -~\t\n]" "" other "${text}")
  if(NOT other STREQUAL "")
    message(FATAL_ERROR "${ARGN}: characters with no ASCII spelling here: ${other}")
  endif()
  string(REPLACE "\n" "\r\n" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The README and the manual, as one plain text: what a Windows or DOS user
# reads in place of README.md and man test.
function(readme_text out)
  set(run_options OUTPUT_FILE "${WORK_DIR}/manual.txt")
  run("rendering ${MANUAL}" ${GROFF} -man -Tascii -P-cbou -rHY=0 "${MANUAL}")
  file(WRITE "${WORK_DIR}/manual-title.txt"
       "\n\nThe manual page, test(1)\n========================\n\n")
  crlf_text(text "${SOURCE_DIR}/README.md" "${WORK_DIR}/manual-title.txt"
                 "${WORK_DIR}/manual.txt")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
set(stage "${WORK_DIR}/stage")
file(MAKE_DIRECTORY "${stage}" "${OUT_DIR}")

if(KIND STREQUAL "linux")
  # As cmake --install lays it out; the program stripped, its debug
  # information in bin/.debug/test.debug of the -debug archive, where gdb
  # looks for it once both archives are unpacked into one prefix.
  run("installing ${BUILD_DIR}" ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${stage}")
  build_tool(CMAKE_OBJCOPY objcopy)
  build_tool(CMAKE_STRIP strip)
  set(debug "${WORK_DIR}/debug")
  file(MAKE_DIRECTORY "${debug}/bin/.debug")
  run("keeping the debug information"
      ${objcopy} --only-keep-debug "${stage}/bin/test" "${debug}/bin/.debug/test.debug")
  file(CHMOD "${debug}/bin/.debug/test.debug" FILE_PERMISSIONS OWNER_READ OWNER_WRITE
       GROUP_READ WORLD_READ)
  run("stripping" ${strip} --strip-all "${stage}/bin/test")
  set(run_options WORKING_DIRECTORY "${debug}/bin/.debug")
  run("linking the debug information"
      ${objcopy} --add-gnu-debuglink=test.debug "${stage}/bin/test")
  unset(run_options)
  file(COPY "${stage}/share/doc/test/LICENSE" DESTINATION "${debug}/share/doc/test")
  tar_gz("${OUT_DIR}/${NAME}-linux-${ARCH}.tar.gz" "${stage}")
  tar_gz("${OUT_DIR}/${NAME}-linux-${ARCH}-debug.tar.gz" "${debug}")

elseif(KIND STREQUAL "windows")
  # Beside each other, as a Windows user unpacks and runs them; linked
  # stripped (strip would date them).
  file(COPY_FILE "${BUILD_DIR}/test.exe" "${stage}/test.exe")
  file(COPY_FILE "${BUILD_DIR}/[.exe" "${stage}/[.exe")
  readme_text(readme)
  file(WRITE "${stage}/README.txt" "${readme}")
  crlf_text(license "${SOURCE_DIR}/LICENSE")
  file(WRITE "${stage}/LICENSE.txt" "${license}")
  zip("${OUT_DIR}/${NAME}-windows-x86_64.zip" "${stage}")

elseif(KIND STREQUAL "dos")
  # The layout DOS package managers install: APPINFO holds the LSM record,
  # BIN what goes on the PATH, DOC\TEST the documents. Names are 8.3, in
  # upper case.
  file(MAKE_DIRECTORY "${stage}/APPINFO" "${stage}/BIN" "${stage}/DOC/TEST")
  file(COPY_FILE "${BUILD_DIR}/test.exe" "${stage}/BIN/TEST.EXE")
  set(ENV{SOURCE_DATE_EPOCH} "${EPOCH}")
  string(TIMESTAMP entered "%Y-%m-%d" UTC)
  file(WRITE "${WORK_DIR}/TEST.LSM" "Begin3
Title:          test
Version:        ${VERSION}
Entered-date:   ${entered}
Description:    Evaluates a conditional expression (the POSIX test command)
                and answers through the exit status, for batch files.
Keywords:       test, conditional, expression, errorlevel, batch, posix
Author:         the authors of test
Maintained-by:  the authors of test
Platforms:      DOS (MS-DOS 3.3 or compatible, 386 or later)
Copying-policy: MIT
End
")
  crlf_text(lsm "${WORK_DIR}/TEST.LSM")
  file(WRITE "${stage}/APPINFO/TEST.LSM" "${lsm}")
  readme_text(readme)
  file(WRITE "${stage}/DOC/TEST/README.TXT" "${readme}")
  crlf_text(license "${SOURCE_DIR}/LICENSE")
  file(WRITE "${stage}/DOC/TEST/LICENSE.TXT" "${license}")
  zip("${OUT_DIR}/${DOS_ZIP}" "${stage}")

else()
  message(FATAL_ERROR "KIND must be linux, windows, dos or sums, not ${KIND}")
endif()
