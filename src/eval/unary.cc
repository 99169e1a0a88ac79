// SPDX-License-Identifier: MIT
#include "unary.h"

#include <stdint.h>

#include "integer.h"
#include "query.h"
#include "state.h"

namespace {

struct letter_set {
  bool member[256];
};

constexpr letter_set make_letter_set(const char* letters) {
  letter_set set{};
  for (const char* c = letters; *c != '\0'; ++c)
    set.member[static_cast<unsigned char>(*c)] = true;
  return set;
}

constexpr letter_set unary_operator_letters =
    make_letter_set("abcdefgkLhprsStuwxOGnz");

// The status query behind every stat-based operator: false when it fails.
bool has_status(const char* name, file_status* status) {
  return stat_file(name, status) == 0;
}

bool is_type(const char* name, file_type type) {
  file_status status;
  return has_status(name, &status) && status.type == type;
}

bool is_executable(const char* name) {
  if (access_file(name, access_mode::execute) != -1) return true;
  char resolved[find_executable_buffer_size];
  if (find_executable(name, resolved) == nullptr) return false;
  return access_file(resolved, access_mode::execute) != -1;
}

// -t [FD]: the descriptor is optional; a word that is not an integer stays
// for the grammar.
int eval_terminal_test() {
  ++arg_pos;
  int32_t descriptor = 1;
  if (arg_pos < arg_count && parse_integer(arg_vector[arg_pos], &descriptor))
    ++arg_pos;
  else
    descriptor = 1;  // parse_integer zeroed it: a word that is no integer
                     // must leave standard output as the default, not 0
  return platform_isatty(descriptor);
}

}  // namespace

int is_unary_operator_letter(char c) {
  return unary_operator_letters.member[static_cast<unsigned char>(c)] ? 1 : 0;
}

int eval_unary() {
  const char letter = arg_vector[arg_pos][1];
  if (letter == 't') return eval_terminal_test();

  ++arg_pos;
  if (arg_pos >= arg_count) fail_missing_argument();
  const char* operand = arg_vector[arg_pos++];

  file_status status;
  switch (letter) {
    case 'e':
    case 'a':
      return has_status(operand, &status);
    case 'f':
      return is_type(operand, file_type::regular);
    case 'd':
      return is_type(operand, file_type::directory);
    case 'c':
      return is_type(operand, file_type::character_device);
    case 'b':
      return is_type(operand, file_type::block_device);
    case 'p':
      return is_type(operand, file_type::fifo);
    case 'S':
      return is_type(operand, file_type::socket);
    case 'L':
    case 'h':
      return lstat_file(operand, &status) == 0 &&
             status.type == file_type::symbolic_link;
    case 'u':
      return has_status(operand, &status) && status.set_user_id;
    case 'g':
      return has_status(operand, &status) && status.set_group_id;
    case 'k':
      return has_status(operand, &status) && status.sticky;
    case 's':
      return has_status(operand, &status) && status.size > 0;
    case 'O':
      return has_status(operand, &status) &&
             status.owner == platform_effective_user();
    case 'G':
      return has_status(operand, &status) &&
             status.group == platform_effective_group();
    case 'r':
      return access_file(operand, access_mode::read) != -1;
    case 'w':
      return access_file(operand, access_mode::write) != -1;
    case 'x':
      return is_executable(operand);
    case 'n':
      return operand[0] != '\0';
    case 'z':
      return operand[0] == '\0';
    default:  // unreachable: callers pass only unary operator letters
      return 0;
  }
}
