// SPDX-License-Identifier: MIT
#include "entry.h"

#include "../eval/count.h"
#include "../eval/state.h"
#include "../platform/platform.h"
#include "options.h"

void test_entry(int argc, char* const* argv) {
  invocation_name = argc > 0 ? argv[0] : nullptr;
  arg_vector = argv;
  int count = argc;

  if (count > 0 && platform_is_bracket_name(argv[0])) {
    // "[ --help" is honoured before the missing "]" could be noticed.
    handle_standard_options(count, argv, "test", version_text, print_usage);
    // Drops the closing word from the count: for "[ x ]", argc 3 becomes 2 and argv[2] is the word
    // checked.
    --count;
    // With no operand left, the run ends false before the last word is checked for "]".
    if (count <= 1) end_program(1);
    const char* last = argv[count];
    if (last[0] != ']' || last[1] != '\0') fail_missing_bracket();
  }

  arg_count = count;
  arg_pos = 1;
  if (arg_count <= 1) end_program(1);
  handle_standard_options(arg_count, argv, "test", version_text, print_usage);

  int value = eval_by_count();
  // Any word the evaluation left unread is an error, not ignored.
  if (arg_pos != arg_count) fail_too_many_arguments();
  end_program(value ? 0 : 1);
}
