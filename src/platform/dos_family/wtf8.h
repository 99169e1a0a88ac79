// SPDX-License-Identifier: MIT
// WTF-8: UTF-8 extended to code units that UTF-16 leaves unpaired. Windows
// names and command lines are sequences of 16-bit units that need not be
// valid UTF-16; carried as WTF-8, every such sequence survives the trip to
// bytes and back, two different sequences stay two different byte strings,
// and valid UTF-16 gives exactly its UTF-8. Plain text handling, so it builds
// and is tested on every host.
#ifndef TEST_PLATFORM_WTF8_H
#define TEST_PLATFORM_WTF8_H

#include <stddef.h>

#ifdef _WIN32
using wide_unit = wchar_t;
#else
using wide_unit = char16_t;
#endif

// The most bytes one UTF-16 unit takes in WTF-8 (a pair takes four for two).
constexpr size_t wtf8_bytes_per_unit = 3;

// Writes the terminated text as WTF-8 to out, with a terminator, and returns
// the bytes written without it. With out null, only counts them. A high
// surrogate followed by a low one is one character; any other surrogate is
// encoded on its own in three bytes.
size_t wtf8_from_utf16(const wide_unit* text, char* out);

enum class wtf8_result : unsigned char { ok, invalid, too_long };

// Decodes terminated WTF-8 into out (out_size units, terminator included).
// invalid: bytes that are not WTF-8 (overlong forms, stray continuation
// bytes, values past U+10FFFF, a high and a low surrogate encoded apart,
// which our encoder never writes); too_long: it does not fit.
wtf8_result wtf8_to_utf16(const char* text, wide_unit* out, size_t out_size);

// The UTF-16 units the text stands for, counted up to limit (the result is
// never more than limit, and nothing past the limit is read).
size_t wtf8_utf16_length(const char* text, size_t limit);

#endif
