// SPDX-License-Identifier: MIT
#include "state.h"

#include <string.h>

#include "../platform/platform.h"

char* const* arg_vector;
int arg_count;
int arg_pos;
const char* invocation_name;

void fail_syntax(const char* format, const char* argument) {
  const char* name = invocation_name;
  const char* hole = strstr(format, "%s");
  // Name, ": ", then the format either whole or split around its one "%s".
  output_piece pieces[5] = {{name, strlen(name)}, {": ", 2}};
  // Counting starts after the name and ": "; the plain branch fills three pieces, the split branch
  // all five.
  int count = 2;
  if (hole == nullptr) {
    pieces[count++] = {format, strlen(format)};
  } else {
    pieces[count++] = {format, static_cast<size_t>(hole - format)};
    pieces[count++] = {argument, strlen(argument)};
    // The text after "%s" starts two bytes past the hole; a second "%s" there is written as it
    // stands.
    pieces[count++] = {hole + 2, strlen(hole + 2)};
  }
  platform_write(2, pieces, count);
  end_program(1);
}
