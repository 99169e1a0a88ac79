# SPDX-License-Identifier: MIT
# The Windows host, through the wide-character Win32 API (built with mingw-w64
# on this project's machines: cmake/mingw-w64.cmake).
set(TEST_HOST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/platform-win32.cc ${TEST_DOS_FAMILY_SOURCES})

# The program starts at wmain (command_line.cc), which hands main the wide
# command line as WTF-8; mingw starts there only when asked (-municode).
set(TEST_HOST_ENTRY src/front/main.cc ${CMAKE_CURRENT_LIST_DIR}/command_line.cc)
set(TEST_HOST_LINK_OPTIONS)
if(MINGW)
  list(APPEND TEST_HOST_LINK_OPTIONS -municode)
  # Statically linked, the C++ and compiler support libraries too: the program
  # then needs no DLL of mingw's beside it.
  if(TEST_LINK_STATIC)
    list(APPEND TEST_HOST_LINK_OPTIONS -static -static-libgcc -static-libstdc++)
  endif()
endif()

# The manifest, carrying the project version, in every program of the layer:
# both it and the resource script are configured into the build tree, where
# the script finds the manifest beside it.
enable_language(RC)
set(TEST_MANIFEST_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0")
configure_file(${CMAKE_CURRENT_LIST_DIR}/windows.manifest
               ${PROJECT_BINARY_DIR}/generated/windows.manifest @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/windows.rc
               ${PROJECT_BINARY_DIR}/generated/windows.rc COPYONLY)
set(TEST_HOST_RESOURCES ${PROJECT_BINARY_DIR}/generated/windows.rc)

# "[" is a copy named "[.exe": no symbolic links to count on.
set(TEST_BRACKET_NAME "[${CMAKE_EXECUTABLE_SUFFIX}")
set(TEST_BRACKET_MADE_BY copy)
