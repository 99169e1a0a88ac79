// SPDX-License-Identifier: MIT
// The command-line builder: words split from the command tail, "@FILE"
// replaced by the words of FILE, wildcards by the names they match.
#include "command_line.h"

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "../dos_family/dos_rules.h"
#include "dos.h"
#include "../dos_family/command_words.h"

namespace {

// Words grow upwards from the end of the data; the vector of pointers to them
// grows downwards from the top of the free memory, below the stack.
char* word_top;
char** vector_low;
int word_count;
const char* program_name = "test";

// The text read from response files, blanks included, in all. A device never
// ends (dosbox's NUL reads as zero bytes without end, AUX as whatever
// arrives), so the reading stops here. Twice the whole segment: more than any
// words that fit in memory take when written one to a line, quoted only
// where needed (a quote costs two bytes, a line end two).
constexpr uint32_t response_text_limit = 131072;
uint32_t response_text_read;

[[noreturn]] void fail_too_large() {
  static const char message[] = ": argument list too long\r\n";
  dos_write(2, program_name, static_cast<unsigned>(strlen(program_name)));
  dos_write(2, message, sizeof message - 1);
  dos_exit(1);
}

// Out of line: code shares the segment with the words, and each byte of it
// is one less for them.
__attribute__((noinline)) void put_byte(char c) {
  if (word_top >= reinterpret_cast<char*>(vector_low)) fail_too_large();
  *word_top++ = c;
}

__attribute__((noinline)) void push_word(char* word) {
  if (reinterpret_cast<char*>(vector_low - 1) < word_top) fail_too_large();
  *--vector_low = word;
  ++word_count;
}

// argv[0]: the path DOS 3 and later put after the environment strings.
void take_program_name(unsigned segment) {
  if (segment == 0) return;
  unsigned offset = 0;
  while (dos_far_byte(segment, offset) != 0) {
    while (dos_far_byte(segment, offset) != 0 && offset < 0x8000) ++offset;
    ++offset;
    if (offset >= 0x8000) return;  // no end of the environment in sight
  }
  const unsigned strings = dos_far_byte(segment, offset + 1) |
                           (unsigned{dos_far_byte(segment, offset + 2)} << 8);
  if (strings == 0) return;
  offset += 3;
  char* name = word_top;
  for (unsigned i = 0; i < 256; ++i) {
    const char c = static_cast<char>(dos_far_byte(segment, offset + i));
    if (c == '\0') break;
    put_byte(c);
  }
  if (word_top == name) return;
  put_byte('\0');
  program_name = name;
}

// DOS takes 8.3 patterns of up to 127 bytes.
constexpr size_t short_pattern_size = 128;

bool is_dot_entry(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The names a pattern matches (files and directories, "." and ".." left
// out), each with the pattern's directory part, in name order. False, with
// nothing added, when it matches none.
bool expand_wildcard(const char* pattern) {
  size_t prefix = 0;
  for (size_t i = 0; pattern[i] != '\0'; ++i)
    if (dos_is_separator(pattern[i])) prefix = i + 1;

  // Without long names DOS fills the name part alone from a "*", so "DIR\*"
  // would pass over every name with an extension. A last component that ends
  // in "*" and has no "." is searched as if ".*" followed, and matches the
  // names it matches with long names.
  char widened[short_pattern_size];
  const char* searched = pattern;
  const size_t length = strlen(pattern);
  if (length > prefix && pattern[length - 1] == '*' &&
      strchr(pattern + prefix, '.') == nullptr &&
      length + 3 <= sizeof widened && !dos_long_names(pattern)) {
    memcpy(widened, pattern, length);
    memcpy(widened + length, ".*", 3);
    searched = widened;
  }

  char** const first = vector_low;
  // The names as the user sees them: long ones where DOS offers them.
  for (bool found = dos_find_first(searched, 0x10); found; found = dos_find_next()) {
    const char* name = dos_found.name;
    if (!is_dot_entry(name)) {
      char* word = word_top;
      for (size_t i = 0; i < prefix; ++i) put_byte(pattern[i]);
      for (size_t i = 0; i < sizeof dos_found.name && name[i] != '\0'; ++i) put_byte(name[i]);
      put_byte('\0');
      push_word(word);
    }
  }
  dos_find_close();
  // The vector is filled downwards and read upwards: the names go in with the
  // greatest lowest, and in the order DOS found them.
  char** const last = first;
  char** const start = vector_low;
  if (start == last) return false;
  for (char** i = start + 1; i < last; ++i) {
    char* word = *i;
    char** j = i;
    for (; j > start && strcmp(*(j - 1), word) < 0; --j) *j = *(j - 1);
    *j = word;
  }
  return true;
}

void read_response_file(int handle);

// A finished word: a response file or a pattern is replaced by what it
// stands for, any other word is taken as it is.
void take_word(char* word, bool quoted, bool from_file) {
  if (!quoted) {
    if (!from_file && word[0] == '@' && word[1] != '\0') {
      const int handle = dos_open_read(word + 1);
      if (handle >= 0) {
        word_top = word;
        read_response_file(handle);
        dos_close(handle);
        return;
      }
    }
    if (dos_has_wildcard(word) && expand_wildcard(word)) return;
  }
  push_word(word);
}

// The words of one text (the tail, or a response file) as they are split.
struct splitting {
  word_splitter rule;
  char* start;  // of the word being split
};

void feed(splitting& s, unsigned step, char c) {
  if (step & word_begins) s.start = word_top;
  for (; s.rule.released > 0; --s.rule.released) put_byte('\\');
  if (step & byte_joins) put_byte(c);
  if (step & word_ends) {
    put_byte('\0');
    take_word(s.start, s.rule.quoted, s.rule.line_ends_part);  // parts lines: a file
  }
}

void feed(splitting& s, char c) { feed(s, command_words_step(&s.rule, c), c); }

void finish(splitting& s) { feed(s, command_words_end(&s.rule), '\0'); }

// The words of a response file: split like the tail, line ends as blanks.
// A Ctrl-Z ends the text, as in every DOS text file, and so does a zero byte,
// which is all a device such as NUL may ever give. Response files do not
// nest.
void read_response_file(int handle) {
  static char chunk[128];
  constexpr char end_of_text = 0x1A;
  splitting s{};
  s.rule.line_ends_part = true;
  for (bool more = true; more;) {
    const unsigned got = dos_read(handle, chunk, sizeof chunk);
    more = got > 0;
    for (unsigned i = 0; i < got && more; ++i) {
      if (chunk[i] == end_of_text || chunk[i] == '\0') {
        more = false;
      } else {
        if (++response_text_read > response_text_limit) fail_too_large();
        feed(s, chunk[i]);
      }
    }
  }
  finish(s);
}

}  // namespace

command_line command_line_build(char* low, char* high, unsigned environment,
                                const unsigned char* tail) {
  word_top = low;
  word_count = 0;
  program_name = "test";
  response_text_read = 0;
  const uintptr_t top = reinterpret_cast<uintptr_t>(high) & ~uintptr_t{alignof(char*) - 1};
  if (top < reinterpret_cast<uintptr_t>(low) + sizeof(char*)) fail_too_large();
  vector_low = reinterpret_cast<char**>(top);
  *--vector_low = nullptr;  // the vector's end

  take_program_name(environment);
  push_word(const_cast<char*>(program_name));

  splitting s{};
  const unsigned length = tail[0];
  for (unsigned i = 0; i < length && i < 127; ++i) {
    const char c = static_cast<char>(tail[1 + i]);
    if (c == '\r') break;
    feed(s, c);
  }
  finish(s);

  // Turn the vector the right way up.
  char** argv = vector_low;
  for (int i = 0, j = word_count - 1; i < j; ++i, --j) {
    char* swap = argv[i];
    argv[i] = argv[j];
    argv[j] = swap;
  }
  return command_line{word_count, argv, word_top};
}
