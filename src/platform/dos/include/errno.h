// SPDX-License-Identifier: MIT
// errno and the error numbers the program sets or tests.
#ifndef TEST_DOS_ERRNO_H
#define TEST_DOS_ERRNO_H

#ifdef __cplusplus
extern "C" {
#endif

extern int errno;

#ifdef __cplusplus
}
#endif

#define ENOENT 2
#define EINTR 4
#define EACCES 13
#define ENOMEM 12

#endif
