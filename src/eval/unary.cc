#include "unary.h"

#include <stddef.h>
#include <stdint.h>

#include "integer.h"
#include "query.h"
#include "state.h"

namespace {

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

// The operand word after the operator, which every operator but -t requires.
const char* take_operand() {
  if (arg_pos >= arg_count) fail_missing_argument();
  return arg_vector[arg_pos++];
}

bool exists() {
  file_status status;
  return has_status(take_operand(), &status);
}

// -L, -h: the name itself is a symbolic link, even one that points nowhere.
bool is_symbolic_link() {
  file_status status;
  return lstat_file(take_operand(), &status) == 0 &&
         status.type == file_type::symbolic_link;
}

// -t [FD]: the descriptor is optional; a word that is not an integer stays
// for the grammar.
bool is_terminal() {
  int32_t descriptor = 1;
  if (arg_pos < arg_count && parse_integer(arg_vector[arg_pos], &descriptor))
    ++arg_pos;
  else
    descriptor = 1;  // parse_integer zeroed it: a word that is no integer
                     // must leave standard output as the default, not 0
  return platform_isatty(descriptor) != 0;
}

// Each test starts with the cursor just past its operator word and takes its
// operand itself.
struct unary_operator {
  char letter;
  bool (*test)();
};

// The unary operators: this table is the whole of the letter set.
constexpr unary_operator unary_operators[] = {
    {'e', exists},
    {'a', exists},
    {'f', [] { return is_type(take_operand(), file_type::regular); }},
    {'d', [] { return is_type(take_operand(), file_type::directory); }},
    {'c', [] { return is_type(take_operand(), file_type::character_device); }},
    {'b', [] { return is_type(take_operand(), file_type::block_device); }},
    {'p', [] { return is_type(take_operand(), file_type::fifo); }},
    {'S', [] { return is_type(take_operand(), file_type::socket); }},
    {'L', is_symbolic_link},
    {'h', is_symbolic_link},
    {'u', [] { file_status s; return has_status(take_operand(), &s) && s.set_user_id; }},
    {'g', [] { file_status s; return has_status(take_operand(), &s) && s.set_group_id; }},
    {'k', [] { file_status s; return has_status(take_operand(), &s) && s.sticky; }},
    {'s', [] { file_status s; return has_status(take_operand(), &s) && s.size > 0; }},
    {'O', [] {
       file_status s;
       return has_status(take_operand(), &s) && s.owner == platform_effective_user();
     }},
    {'G', [] {
       file_status s;
       return has_status(take_operand(), &s) && s.group == platform_effective_group();
     }},
    {'r', [] { return access_file(take_operand(), access_mode::read) != -1; }},
    {'w', [] { return access_file(take_operand(), access_mode::write) != -1; }},
    {'x', [] { return is_executable(take_operand()); }},
    {'n', [] { return take_operand()[0] != '\0'; }},
    {'z', [] { return take_operand()[0] == '\0'; }},
    {'t', is_terminal},
};
constexpr size_t unary_operator_count = sizeof unary_operators / sizeof unary_operators[0];

// A letter without its test, or a letter twice, would make the letter set
// promise an operator that the table cannot evaluate: refuse to build.
constexpr bool each_letter_has_one_test() {
  for (size_t i = 0; i < unary_operator_count; ++i) {
    if (unary_operators[i].letter == '\0' || unary_operators[i].test == nullptr)
      return false;
    for (size_t j = 0; j < i; ++j)
      if (unary_operators[j].letter == unary_operators[i].letter) return false;
  }
  return true;
}
static_assert(each_letter_has_one_test(), "every unary letter has exactly one test");
static_assert(unary_operator_count < 256, "a slot is one byte");

// For every byte, 1 + the index of its operator in unary_operators, or 0.
struct unary_slot_table {
  unsigned char slot[256];
};

constexpr unary_slot_table make_unary_slots() {
  unary_slot_table table{};
  for (size_t i = 0; i < unary_operator_count; ++i)
    table.slot[static_cast<unsigned char>(unary_operators[i].letter)] =
        static_cast<unsigned char>(i + 1);
  return table;
}

constexpr unary_slot_table unary_slots = make_unary_slots();

int is_unary_operator_letter(char c) {
  return unary_slots.slot[static_cast<unsigned char>(c)] != 0;
}

}  // namespace

int eval_unary() {
  const char* word = arg_vector[arg_pos];
  if (!is_unary_operator_letter(word[1])) fail_unary_expected(word);
  ++arg_pos;
  return unary_operators[unary_slots.slot[static_cast<unsigned char>(word[1])] - 1].test();
}
