// SPDX-License-Identifier: MIT
// The string functions the program uses, from the DOS layer's own C library.
#ifndef TEST_DOS_STRING_H
#define TEST_DOS_STRING_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

size_t strlen(const char* s);
int strcmp(const char* a, const char* b);
int strncmp(const char* a, const char* b, size_t n);
char* strchr(const char* s, int c);
char* strstr(const char* haystack, const char* needle);
void* memcpy(void* to, const void* from, size_t n);
void* memset(void* to, int c, size_t n);

#ifdef __cplusplus
}
#endif

#endif
