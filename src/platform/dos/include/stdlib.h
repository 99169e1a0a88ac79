// SPDX-License-Identifier: MIT
// Memory from the DOS layer's heap: the part of the program's segment that
// the argument words and the stack leave free.
#ifndef TEST_DOS_STDLIB_H
#define TEST_DOS_STDLIB_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

void* malloc(size_t size);
void* realloc(void* block, size_t size);
void free(void* block);

#ifdef __cplusplus
}
#endif

#endif
