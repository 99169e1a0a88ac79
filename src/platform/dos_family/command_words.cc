// SPDX-License-Identifier: MIT
#include "command_words.h"

namespace {

// A zero byte parts words too: DOS ends the tail with CR, but what lies
// before it is whatever the caller put there.
bool parts_words(const word_splitter* s, char c) {
  if (c == ' ' || c == '\t' || c == '\0') return true;
  return s->line_ends_part && (c == '\r' || c == '\n');
}

unsigned begin(word_splitter* s) {
  if (s->in_word) return 0;
  s->in_word = true;
  s->quoted = false;
  return word_begins;
}

}  // namespace

unsigned command_words_step(word_splitter* s, char c) {
  s->released = 0;
  if (c == '\\') {
    ++s->backslashes;
    return begin(s);
  }
  const uint32_t run = s->backslashes;
  s->backslashes = 0;
  if (c == '"') {
    s->released = run / 2;
    if (run % 2 == 1) return begin(s) | byte_joins;  // an escaped quote is text
    const unsigned step = begin(s);
    s->in_quotes = !s->in_quotes;
    s->quoted = true;
    return step;
  }
  s->released = run;
  if (!s->in_quotes && parts_words(s, c)) {
    if (!s->in_word) return 0;
    s->in_word = false;
    return word_ends;
  }
  return begin(s) | byte_joins;
}

unsigned command_words_end(word_splitter* s) {
  s->released = s->backslashes;
  s->backslashes = 0;
  if (!s->in_word) return 0;
  s->in_word = false;
  return word_ends;
}
