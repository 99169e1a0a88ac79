// SPDX-License-Identifier: MIT
#include "unary.h"

#include <stddef.h>

#include "integer.h"
#include "query.h"
#include "state.h"

namespace {

bool is_executable(const char* name) {
  if (access_file(name, access_mode::execute) != -1) return true;
  char resolved[find_executable_buffer_size];
  if (find_executable(name, resolved) == nullptr) return false;
  return access_file(resolved, access_mode::execute) != -1;
}

// -e, -a: the status query alone decides.
bool exists(const file_status&) { return true; }

// -L, -h: the name itself is a symbolic link, even one that points nowhere.
bool is_symbolic_link(const char* name) {
  file_status status;
  return lstat_file(name, &status) == 0 && status.type == file_type::symbolic_link;
}

// -t [FD]: the descriptor is optional; a word that is not an integer stays
// for the grammar. An integer that no descriptor can have (negative, or
// beyond int) is still the operand, and no terminal.
bool is_terminal(const char*) {
  int descriptor = 1;
  integer_value operand;
  if (arg_pos < arg_count && parse_integer(arg_vector[arg_pos], &operand)) {
    ++arg_pos;
    if (!is_int_value(operand, &descriptor)) return false;
  }
  return platform_isatty(descriptor) != 0;
}

// Most operators ask for the status of the file their operand names and are
// false when that fails, so they only test the status they are given; the
// others test the operand word in their own way. An operator has one of the
// two tests. The one operand that is optional, -t's, is taken by its test
// from the cursor, and the test gets null.
struct unary_operator {
  char letter;
  bool operand_optional;
  bool (*status_test)(const file_status& status);
  bool (*word_test)(const char* operand);
};

constexpr unary_operator on_status(char letter, bool (*test)(const file_status&)) {
  return {letter, false, test, nullptr};
}

constexpr unary_operator on_word(char letter, bool (*test)(const char*)) {
  return {letter, false, nullptr, test};
}

// The unary operators: this table is the whole of the letter set.
constexpr unary_operator unary_operators[] = {
    on_status('e', exists),
    on_status('a', exists),
    on_status('f', [](const file_status& s) { return s.type == file_type::regular; }),
    on_status('d', [](const file_status& s) { return s.type == file_type::directory; }),
    on_status('c', [](const file_status& s) { return s.type == file_type::character_device; }),
    on_status('b', [](const file_status& s) { return s.type == file_type::block_device; }),
    on_status('p', [](const file_status& s) { return s.type == file_type::fifo; }),
    on_status('S', [](const file_status& s) { return s.type == file_type::socket; }),
    on_status('u', [](const file_status& s) { return s.set_user_id; }),
    on_status('g', [](const file_status& s) { return s.set_group_id; }),
    on_status('k', [](const file_status& s) { return s.sticky; }),
    on_status('s', [](const file_status& s) { return s.size > 0; }),
    on_status('O', [](const file_status& s) { return s.owner == platform_effective_user(); }),
    on_status('G', [](const file_status& s) { return s.group == platform_effective_group(); }),
    on_word('L', is_symbolic_link),
    on_word('h', is_symbolic_link),
    on_word('r', [](const char* f) { return access_file(f, access_mode::read) != -1; }),
    on_word('w', [](const char* f) { return access_file(f, access_mode::write) != -1; }),
    on_word('x', is_executable),
    on_word('n', [](const char* s) { return s[0] != '\0'; }),
    on_word('z', [](const char* s) { return s[0] == '\0'; }),
    {'t', true, nullptr, is_terminal},
};
constexpr size_t unary_operator_count = sizeof unary_operators / sizeof unary_operators[0];

// A letter without its test, or a letter twice, would make the letter set
// promise an operator that the table cannot evaluate: refuse to build.
constexpr bool each_letter_has_one_test() {
  for (size_t i = 0; i < unary_operator_count; ++i) {
    const unary_operator& op = unary_operators[i];
    if (op.letter == '\0' || (op.status_test == nullptr) == (op.word_test == nullptr) ||
        (op.operand_optional && op.word_test == nullptr))
      return false;
    for (size_t j = 0; j < i; ++j)
      if (unary_operators[j].letter == op.letter) return false;
  }
  return true;
}
static_assert(each_letter_has_one_test(), "every unary letter has exactly one test");

// The letters span a short range of bytes; for each byte in it, 1 + the index
// of its operator in unary_operators, or 0.
constexpr unsigned char letter_bound(bool highest) {
  unsigned char bound = static_cast<unsigned char>(unary_operators[0].letter);
  for (const unary_operator& op : unary_operators) {
    const unsigned char c = static_cast<unsigned char>(op.letter);
    if (highest ? c > bound : c < bound) bound = c;
  }
  return bound;
}
constexpr unsigned char lowest_letter = letter_bound(false);
constexpr unsigned char letter_span = letter_bound(true) - lowest_letter + 1;
static_assert(unary_operator_count < 256, "a slot is one byte");

struct unary_slot_table {
  unsigned char slot[letter_span];
};

constexpr unary_slot_table make_unary_slots() {
  unary_slot_table table{};
  for (size_t i = 0; i < unary_operator_count; ++i)
    table.slot[static_cast<unsigned char>(unary_operators[i].letter) - lowest_letter] =
        static_cast<unsigned char>(i + 1);
  return table;
}

constexpr unary_slot_table unary_slots = make_unary_slots();

// 1 + the index of c's operator, or 0 when c is no unary operator letter.
unsigned char unary_slot(char c) {
  const unsigned offset = static_cast<unsigned char>(static_cast<unsigned char>(c) - lowest_letter);
  return offset < letter_span ? unary_slots.slot[offset] : 0;
}

int is_unary_operator_letter(char c) { return unary_slot(c) != 0; }

}  // namespace

int eval_unary() {
  const char* word = arg_vector[arg_pos];
  if (!is_unary_operator_letter(word[1])) fail_unary_expected(word);
  const unary_operator& op = unary_operators[unary_slot(word[1]) - 1];
  ++arg_pos;
  if (op.operand_optional) return op.word_test(nullptr);
  if (arg_pos >= arg_count) fail_missing_argument();
  const char* operand = arg_vector[arg_pos++];
  if (op.word_test != nullptr) return op.word_test(operand);
  file_status status;
  return stat_file(operand, &status) == 0 && op.status_test(status);
}
