// SPDX-License-Identifier: MIT
// Memory from the DOS layer's heap: the part of the program's segment that
// the argument words and the stack leave free. realloc alone: the program
// grows one block and gives nothing back.
#ifndef TEST_DOS_STDLIB_H
#define TEST_DOS_STDLIB_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

void* realloc(void* block, size_t size);

#ifdef __cplusplus
}
#endif

#endif
