// SPDX-License-Identifier: MIT
// Access on the DOS family, decided from what a directory entry says: no
// permission bits, one read-only mark, and programs known by their names.
#ifndef TEST_PLATFORM_DOS_ACCESS_H
#define TEST_PLATFORM_DOS_ACCESS_H

#include "../platform.h"

// platform_access's answer for an existing file of the given type: read, it
// exists; write, it is no regular file marked read-only (the mark means
// nothing on a directory or a device); execute, a directory, or a regular
// file whose name has an executable extension (program), never a device or a
// pipe. 0 when allowed, else -1 with errno EACCES.
int dos_access(access_mode mode, file_type type, bool read_only, bool program);

#endif
