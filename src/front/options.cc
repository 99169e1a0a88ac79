// SPDX-License-Identifier: MIT
#include "options.h"

#include <string.h>

#include "../eval/state.h"
#include "../platform/platform.h"
#include "texts.h"  // generated: the version and the usage text

constexpr long_option long_option_table[] = {
    {"help", 'h'},
    {"version", 'v'},
    {nullptr, 0},
};

// A name that began another would be ambiguous even when given whole.
constexpr bool no_name_begins_another() {
  for (const long_option* a = long_option_table; a->name != nullptr; ++a)
    for (const long_option* b = long_option_table; b->name != nullptr; ++b) {
      if (a == b) continue;
      size_t i = 0;
      while (a->name[i] != '\0' && a->name[i] == b->name[i]) ++i;
      if (a->name[i] == '\0') return false;
    }
  return true;
}
static_assert(no_name_begins_another(), "each option is named by its whole name");

const char version_text[] = TEST_VERSION_TEXT;

namespace {

// "--" and at least one more byte: the only words a long option can be.
bool is_long_option_word(const char* word) {
  return word[0] == '-' && word[1] == '-' && word[2] != '\0';
}

}  // namespace

int match_long_option(const char* word, const long_option* table) {
  if (!is_long_option_word(word)) return 0;
  // No name holds "=", so a word with a value matches none.
  const char* name = word + 2;
  const size_t length = strlen(name);
  int found = 0;
  for (const long_option* o = table; o->name != nullptr; ++o) {
    if (strncmp(o->name, name, length) != 0) continue;
    if (found != 0) return 0;  // the prefix of two names
    found = o->val;
  }
  return found;
}

void handle_standard_options(int count, char* const* vector,
                             const char* command_name, const char* version,
                             void (*usage)(int status)) {
  // The usual lone operand is no option at all: turned away first, before the
  // lookup's loop makes the compiler save registers.
  if (count != 2 || !is_long_option_word(vector[1])) return;
  switch (match_long_option(vector[1], long_option_table)) {
    case 'h':
      usage(0);
      end_program(0);  // a usage routine must not return; be sure of it
    case 'v': {
      output_piece line[4] = {{command_name, strlen(command_name)},
                              {" - ", 3},
                              {version, strlen(version)},
                              {"\n", 1}};
      platform_write(1, line, 4);
      end_program(0);
    }
    default:
      return;
  }
}

void print_usage(int status) {
  size_t name_length = strlen(invocation_name);
  output_piece text[5] = {
      {usage_head, sizeof usage_head - 1},
      {invocation_name, name_length},
      {usage_middle, sizeof usage_middle - 1},
      {invocation_name, name_length},
      {usage_tail, sizeof usage_tail - 1},
  };
  platform_write(1, text, 5);
  end_program(status);
}
