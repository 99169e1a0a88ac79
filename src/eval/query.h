// SPDX-License-Identifier: MIT
// File status queries. A failed query is a return value, never a diagnostic:
// the operators built on these answer false.
#ifndef TEST_EVAL_QUERY_H
#define TEST_EVAL_QUERY_H

#include "../platform/platform.h"

// 0 with *status filled, or -1 with errno set. The empty name fails with
// ENOENT without asking the file system; an interrupted query is repeated.
// stat_file follows symbolic links; lstat_file reports the link itself.
int stat_file(const char* name, file_status* status);
int lstat_file(const char* name, file_status* status);

// 1 when both names denote one existing file, else 0 (also when either
// query fails). An empty name is no file; an interrupted query is repeated.
int same_file(const char* first, const char* second);

// The host's access check, unchanged: 0 allowed, -1 refused or missing.
int access_file(const char* name, access_mode mode);

// 1 with the modification time stored in *modified (when not null), or 0 when
// the status query failed or the host knows no time for the file, *modified
// untouched.
int file_mtime(const char* name, file_time* modified);

#endif
