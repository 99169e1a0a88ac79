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

bool exists(const char* name) {
  file_status status;
  return has_status(name, &status);
}

// -L, -h: the name itself is a symbolic link, even one that points nowhere.
bool is_symbolic_link(const char* name) {
  file_status status;
  return lstat_file(name, &status) == 0 && status.type == file_type::symbolic_link;
}

// -t [FD]: the descriptor is optional; a word that is not an integer stays
// for the grammar.
bool is_terminal(const char*) {
  int32_t descriptor = 1;
  if (arg_pos < arg_count && parse_integer(arg_vector[arg_pos], &descriptor))
    ++arg_pos;
  else
    descriptor = 1;  // parse_integer zeroed it: a word that is no integer
                     // must leave standard output as the default, not 0
  return platform_isatty(descriptor) != 0;
}

// A test gets the operand word after its operator. The one operator whose
// operand is optional gets null instead and takes from the cursor what it needs.
struct unary_operator {
  char letter;
  bool (*test)(const char* operand);
  bool operand_optional = false;
};

// The unary operators: this table is the whole of the letter set.
constexpr unary_operator unary_operators[] = {
    {'e', exists},
    {'a', exists},
    {'f', [](const char* f) { return is_type(f, file_type::regular); }},
    {'d', [](const char* f) { return is_type(f, file_type::directory); }},
    {'c', [](const char* f) { return is_type(f, file_type::character_device); }},
    {'b', [](const char* f) { return is_type(f, file_type::block_device); }},
    {'p', [](const char* f) { return is_type(f, file_type::fifo); }},
    {'S', [](const char* f) { return is_type(f, file_type::socket); }},
    {'L', is_symbolic_link},
    {'h', is_symbolic_link},
    {'u', [](const char* f) { file_status s; return has_status(f, &s) && s.set_user_id; }},
    {'g', [](const char* f) { file_status s; return has_status(f, &s) && s.set_group_id; }},
    {'k', [](const char* f) { file_status s; return has_status(f, &s) && s.sticky; }},
    {'s', [](const char* f) { file_status s; return has_status(f, &s) && s.size > 0; }},
    {'O', [](const char* f) {
       file_status s;
       return has_status(f, &s) && s.owner == platform_effective_user();
     }},
    {'G', [](const char* f) {
       file_status s;
       return has_status(f, &s) && s.group == platform_effective_group();
     }},
    {'r', [](const char* f) { return access_file(f, access_mode::read) != -1; }},
    {'w', [](const char* f) { return access_file(f, access_mode::write) != -1; }},
    {'x', is_executable},
    {'n', [](const char* s) { return s[0] != '\0'; }},
    {'z', [](const char* s) { return s[0] == '\0'; }},
    {'t', is_terminal, true},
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
  const unary_operator& op =
      unary_operators[unary_slots.slot[static_cast<unsigned char>(word[1])] - 1];
  if (op.operand_optional) return op.test(nullptr);
  if (arg_pos >= arg_count) fail_missing_argument();
  return op.test(arg_vector[arg_pos++]);
}
