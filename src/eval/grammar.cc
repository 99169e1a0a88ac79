// The grammar, evaluated in the same forward pass that parses it:
//
//   expression := or
//   or         := and { "-o" and }
//   and        := primary { "-a" primary }
//   primary    := "!" primary | "(" expression ")" | binary | unary | string
//
// Both sides of every "-a" and "-o" are evaluated, left first. Nesting is kept
// on an explicit stack rather than the machine stack, so no depth of "(" or "!"
// that the kernel can pass us overflows anything.
#include "grammar.h"

#include <cstdlib>

#include "../front/entry.h"
#include "binary.h"
#include "unary.h"
#include "words.h"

namespace {


// What an open group must restore when it closes: the enclosing or-value and
// and-value, and whether the group itself is negated. One byte each.
enum : unsigned char { saved_any = 1, saved_all = 2, saved_negate = 4 };

class group_stack {
 public:
  void push(bool any, bool all, bool negate) {
    if (depth_ == capacity_) grow();
    frames_[depth_++] = static_cast<unsigned char>(
        (any ? saved_any : 0) | (all ? saved_all : 0) | (negate ? saved_negate : 0));
  }
  unsigned char pop() { return frames_[--depth_]; }
  bool empty() const { return depth_ == 0; }

 private:
  // Ordinary expressions nest a few levels; only a deep one reaches the heap,
  // and then once: a group opens per operand at most.
  void grow();

  unsigned char inline_frames_[64];
  unsigned char* frames_ = inline_frames_;
  std::size_t depth_ = 0;
  std::size_t capacity_ = sizeof inline_frames_;
};

// Kept for the next run in the same process (fuzzing), never freed.
unsigned char* deep_frames;
std::size_t deep_capacity;

void group_stack::grow() {
  std::size_t wanted = static_cast<std::size_t>(arg_count);
  if (wanted <= capacity_) wanted = capacity_ * 2;
  if (deep_capacity < wanted) {
    void* grown = std::realloc(deep_frames, wanted);
    if (grown == nullptr) fail_syntax("memory exhausted\n", nullptr);
    deep_frames = static_cast<unsigned char*>(grown);
    deep_capacity = wanted;
  }
  for (std::size_t i = 0; i < depth_; ++i) deep_frames[i] = frames_[i];
  frames_ = deep_frames;
  capacity_ = deep_capacity;
}

}  // namespace

void fail_missing_argument() { fail_syntax("argument expected\n", nullptr); }

// primary := binary | unary | string   (after "!" runs and groups are taken)
int eval_primary() {
  char* const* w = arg_vector;
  const int p = arg_pos;
  const int left = arg_count - p;
  const char* word = w[p];
  if (left >= 3 && is_binary_operator(w[p + 1])) return eval_binary();
  if (left >= 4 && is_dash_word(word, 'l') && is_binary_operator(w[p + 2]))
    return eval_binary();
  if (is_two_char_dash_word(word)) {
    if (is_unary_operator_letter(word[1])) return eval_unary();
    fail_syntax("%s: unary operator expected\n", word);
  }
  arg_pos = p + 1;
  return word[0] != '\0';
}

// expression := or ; or := and { "-o" and } ; and := primary { "-a" primary }
// primary    := "!" primary | "(" expression ")" | ...
int eval_expression() {
  group_stack groups;
  bool any = false;    // or-value of the innermost expression so far
  bool all = true;     // and-value of its current and-chain so far
  bool negate = false; // parity of the "!" run before the current primary

  for (;;) {
    // At the start of a primary.
    if (arg_pos >= arg_count) fail_missing_argument();
    const char* word = arg_vector[arg_pos];
    if (is_word(word, '!')) {
      negate = !negate;
      ++arg_pos;
      continue;
    }
    if (is_word(word, '(')) {
      groups.push(any, all, negate);
      any = false;
      all = true;
      negate = false;
      ++arg_pos;
      continue;
    }
    bool value = (eval_primary() != 0) != negate;
    negate = false;

    // After a primary: go on with "-a" or "-o", or end the expression, which
    // closes the innermost group, whose value is then the primary just ended.
    for (;;) {
      all = all && value;
      if (arg_pos < arg_count && is_dash_word(arg_vector[arg_pos], 'a')) {
        ++arg_pos;
        break;
      }
      any = any || all;
      all = true;
      if (arg_pos < arg_count && is_dash_word(arg_vector[arg_pos], 'o')) {
        ++arg_pos;
        break;
      }
      if (groups.empty()) return any;

      if (arg_pos >= arg_count) fail_missing_argument();
      if (!is_word(arg_vector[arg_pos], ')'))
        fail_syntax("')' expected, found %s\n", arg_vector[arg_pos]);
      ++arg_pos;
      const unsigned char saved = groups.pop();
      value = any != ((saved & saved_negate) != 0);
      any = (saved & saved_any) != 0;
      all = (saved & saved_all) != 0;
    }
  }
}
