// SPDX-License-Identifier: MIT
// The part of a C library that the program needs, for a program that has no
// other: string functions, a heap that grows one block, and errno.
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "dos.h"

extern "C" {

int errno;

size_t strlen(const char* s) {
  const char* p = s;
  while (*p != '\0') ++p;
  return static_cast<size_t>(p - s);
}

int strcmp(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) {
    ++a;
    ++b;
  }
  return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
}

int strncmp(const char* a, const char* b, size_t n) {
  for (; n > 0; --n, ++a, ++b) {
    if (*a != *b) return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
    if (*a == '\0') return 0;
  }
  return 0;
}

char* strchr(const char* s, int c) {
  const char wanted = static_cast<char>(c);
  for (;; ++s) {
    if (*s == wanted) return const_cast<char*>(s);
    if (*s == '\0') return nullptr;
  }
}

char* strstr(const char* haystack, const char* needle) {
  const size_t length = strlen(needle);
  for (; *haystack != '\0' || length == 0; ++haystack) {
    if (strncmp(haystack, needle, length) == 0) return const_cast<char*>(haystack);
    if (*haystack == '\0') break;
  }
  return nullptr;
}

void* memcpy(void* to, const void* from, size_t n) {
  auto* t = static_cast<unsigned char*>(to);
  auto* f = static_cast<const unsigned char*>(from);
  while (n-- > 0) *t++ = *f++;
  return to;
}

void* memset(void* to, int c, size_t n) {
  auto* t = static_cast<unsigned char*>(to);
  while (n-- > 0) *t++ = static_cast<unsigned char>(c);
  return to;
}

// The heap grows upwards from dos_free.low and never past dos_free.high.
// Each block carries its size in front of it; only the newest block can grow
// in place, and nothing is given back. The program grows one block, so
// nothing more is needed.
namespace {

struct block_head {
  size_t size;
};

char* newest;  // the newest block's data, or null

bool fits(const char* start, size_t size) {
  return size <= static_cast<size_t>(dos_free.high - start);
}

void* allocate(size_t size) {
  char* head = dos_free.low;
  if (size > 0xFFFFu || !fits(head, sizeof(block_head)) ||
      !fits(head + sizeof(block_head), (size + 3u) & ~size_t{3})) {
    errno = ENOMEM;
    return nullptr;
  }
  size = (size + 3u) & ~size_t{3};
  reinterpret_cast<block_head*>(head)->size = size;
  newest = head + sizeof(block_head);
  dos_free.low = newest + size;
  return newest;
}

}  // namespace

void* realloc(void* block, size_t size) {
  if (block == nullptr) return allocate(size);
  auto* data = static_cast<char*>(block);
  block_head* head = reinterpret_cast<block_head*>(data - sizeof(block_head));
  const size_t rounded = (size + 3u) & ~size_t{3};
  if (data == newest && size <= 0xFFFFu && fits(data, rounded)) {
    head->size = rounded;
    dos_free.low = data + rounded;
    return block;
  }
  if (rounded <= head->size) return block;
  void* moved = allocate(size);
  if (moved == nullptr) return nullptr;
  memcpy(moved, block, head->size);
  return moved;
}

}  // extern "C"
