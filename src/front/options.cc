// SPDX-License-Identifier: MIT
#include "options.h"

#include <string.h>

#include "../eval/state.h"
#include "../platform/platform.h"
#include "texts.h"  // generated: the version and the usage text

const long_option long_option_table[] = {
    {"help", 0, 'h'},
    {"version", 0, 'v'},
    {nullptr, 0, 0},
};

const char version_text[] = TEST_VERSION_TEXT;

int match_long_option(const char* word, const long_option* table) {
  if (word[0] != '-' || word[1] != '-' || word[2] == '\0') return 0;
  const char* name = word + 2;
  const char* equals = strchr(name, '=');
  size_t length = equals ? static_cast<size_t>(equals - name)
                              : strlen(name);
  if (length == 0) return 0;

  const long_option* found = nullptr;
  bool ambiguous = false;
  for (const long_option* o = table; o->name != nullptr; ++o) {
    if (strncmp(o->name, name, length) != 0) continue;
    if (o->name[length] == '\0') {  // an exact name beats any prefix
      found = o;
      ambiguous = false;
      break;
    }
    if (found != nullptr && found->val != o->val) ambiguous = true;
    if (found == nullptr) found = o;
  }
  if (found == nullptr || ambiguous) return 0;
  if (equals != nullptr && found->has_arg == 0) return 0;
  return found->val;
}

void handle_standard_options(int count, char* const* vector,
                             const char* command_name, const char* version,
                             void (*usage)(int status)) {
  if (count != 2) return;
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
