#include "entry.h"

#include <cstring>

#include "../eval/count.h"
#include "../platform/platform.h"
#include "options.h"

char* const* arg_vector;
int arg_count;
int arg_pos;
const char* invocation_name;

void fail_syntax(const char* format, const char* argument) {
  const char* name = invocation_name;
  const char* hole = std::strstr(format, "%s");
  output_piece pieces[5] = {{name, std::strlen(name)}, {": ", 2}};
  int count = 2;
  if (hole == nullptr) {
    pieces[count++] = {format, std::strlen(format)};
  } else {
    pieces[count++] = {format, static_cast<std::size_t>(hole - format)};
    pieces[count++] = {argument, std::strlen(argument)};
    pieces[count++] = {hole + 2, std::strlen(hole + 2)};
  }
  platform_write(2, pieces, count);
  end_program(1);
}

void test_entry(int argc, char* const* argv) {
  invocation_name = argc > 0 ? argv[0] : nullptr;
  arg_vector = argv;
  int count = argc;

  if (count > 0 && platform_is_bracket_name(argv[0])) {
    // "[ --help" is honoured before the missing "]" could be noticed.
    handle_standard_options(count, argv, "test", version_text, print_usage);
    --count;
    if (count <= 1) end_program(1);
    const char* last = argv[count];
    if (last[0] != ']' || last[1] != '\0') fail_syntax("missing `]'\n", nullptr);
  }

  arg_count = count;
  arg_pos = 1;
  if (arg_count <= 1) end_program(1);
  handle_standard_options(arg_count, argv, "test", version_text, print_usage);

  int value = eval_by_count();
  if (arg_pos != arg_count) fail_syntax("too many arguments\n", nullptr);
  end_program(value ? 0 : 1);
}
