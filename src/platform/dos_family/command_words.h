// SPDX-License-Identifier: MIT
// How a command line of the DOS family splits into words, byte by byte, so
// that a response file can be read a piece at a time. Blanks and tabs part
// the words; a double-quoted run belongs to its word without the quotes.
// Backslashes are literal except before a quote: 2n of them give n and the
// quote opens or closes a quoted run, 2n+1 give n and a literal quote. This
// is how a Windows program's start-up reads them, so one batch file line
// means the same to the Windows and the MS-DOS program. ("" inside a quoted
// run closes and reopens it; there Windows' C libraries differ.)
#ifndef TEST_PLATFORM_DOS_FAMILY_COMMAND_WORDS_H
#define TEST_PLATFORM_DOS_FAMILY_COMMAND_WORDS_H

#include <stdint.h>

// Where the splitting stands between two bytes. Start from all zero, with
// line_ends_part set for a response file, where CR and LF part words too.
struct word_splitter {
  bool line_ends_part;
  bool in_word;
  bool in_quotes;
  bool quoted;           // the current (or last) word had a quoted run
  uint32_t backslashes;  // a run not yet added: a quote may follow it
  uint32_t released;     // backslashes that join the word now
};

// What one byte does to the words, applied in this order: a word begins
// (empty), `released` backslashes join it, the byte itself joins it, the
// word is complete.
constexpr unsigned word_begins = 1;
constexpr unsigned byte_joins = 2;
constexpr unsigned word_ends = 4;

unsigned command_words_step(word_splitter* s, char c);

// The end of the text: what waits is released and the word, if any, ends.
unsigned command_words_end(word_splitter* s);

#endif
