// SPDX-License-Identifier: MIT
// The part of a C library that the program needs, for a program that has no
// other: string functions, a heap, errno, and the 64-bit division helpers the
// compiler calls on a 32-bit target.
#include <errno.h>
#include <stdint.h>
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

void* memmove(void* to, const void* from, size_t n) {
  auto* t = static_cast<unsigned char*>(to);
  auto* f = static_cast<const unsigned char*>(from);
  if (t <= f) {
    while (n-- > 0) *t++ = *f++;
  } else {
    while (n-- > 0) t[n] = f[n];
  }
  return to;
}

void* memset(void* to, int c, size_t n) {
  auto* t = static_cast<unsigned char*>(to);
  while (n-- > 0) *t++ = static_cast<unsigned char>(c);
  return to;
}

int memcmp(const void* a, const void* b, size_t n) {
  auto* x = static_cast<const unsigned char*>(a);
  auto* y = static_cast<const unsigned char*>(b);
  for (; n > 0; --n, ++x, ++y)
    if (*x != *y) return *x - *y;
  return 0;
}

// The heap grows upwards from dos_free.low and never past dos_free.high.
// Each block carries its size in front of it; only the newest block can grow
// in place, and memory is given back only when the newest block is freed.
// The program allocates once or twice per run, so nothing more is needed.
namespace {

struct block_head {
  size_t size;
};

char* newest;  // the newest block's data, or null

bool fits(const char* start, size_t size) {
  return size <= static_cast<size_t>(dos_free.high - start);
}

}  // namespace

void* malloc(size_t size) {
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

void free(void* block) {
  if (block != nullptr && block == newest) {
    dos_free.low = newest - sizeof(block_head);
    newest = nullptr;
  }
}

void* realloc(void* block, size_t size) {
  if (block == nullptr) return malloc(size);
  auto* data = static_cast<char*>(block);
  block_head* head = reinterpret_cast<block_head*>(data - sizeof(block_head));
  const size_t rounded = (size + 3u) & ~size_t{3};
  if (data == newest && size <= 0xFFFFu && fits(data, rounded)) {
    head->size = rounded;
    dos_free.low = data + rounded;
    return block;
  }
  if (rounded <= head->size) return block;
  void* moved = malloc(size);
  if (moved == nullptr) return nullptr;
  memcpy(moved, block, head->size);
  return moved;
}

// 64-bit division, unsigned by shifting and subtracting.
uint64_t __udivmoddi4(uint64_t n, uint64_t d, uint64_t* remainder) {
  uint64_t quotient = 0;
  if (d == 0) {  // undefined in C; answer something rather than loop
    if (remainder != nullptr) *remainder = n;
    return ~uint64_t{0};
  }
  int shift = 0;
  while ((d >> 63) == 0 && (d << 1) <= n) {
    d <<= 1;
    ++shift;
  }
  for (; shift >= 0; --shift, d >>= 1) {
    quotient <<= 1;
    if (n >= d) {
      n -= d;
      quotient |= 1;
    }
  }
  if (remainder != nullptr) *remainder = n;
  return quotient;
}

uint64_t __udivdi3(uint64_t n, uint64_t d) { return __udivmoddi4(n, d, nullptr); }

uint64_t __umoddi3(uint64_t n, uint64_t d) {
  uint64_t rest;
  __udivmoddi4(n, d, &rest);
  return rest;
}

int64_t __divdi3(int64_t n, int64_t d) {
  const bool negative = (n < 0) != (d < 0);
  uint64_t un = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  uint64_t ud = d < 0 ? 0 - static_cast<uint64_t>(d) : static_cast<uint64_t>(d);
  uint64_t q = __udivmoddi4(un, ud, nullptr);
  return static_cast<int64_t>(negative ? 0 - q : q);
}

int64_t __moddi3(int64_t n, int64_t d) {
  uint64_t un = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  uint64_t ud = d < 0 ? 0 - static_cast<uint64_t>(d) : static_cast<uint64_t>(d);
  uint64_t rest;
  __udivmoddi4(un, ud, &rest);
  return static_cast<int64_t>(n < 0 ? 0 - rest : rest);
}

}  // extern "C"
