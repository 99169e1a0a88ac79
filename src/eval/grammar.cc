// SPDX-License-Identifier: MIT
// The grammar, evaluated in the same forward pass that parses it. Both sides
// of every "-a" and "-o" are evaluated, left first. Nesting is kept on an
// explicit stack rather than the machine stack, so no depth of "(" or "!" that
// the kernel can pass us overflows anything.
#include "grammar.h"

#include <stdlib.h>

#include "binary.h"
#include "state.h"
#include "unary.h"
#include "words.h"

namespace {

// What an open group must restore when it closes: the enclosing or-value and
// and-value, and whether the group itself is negated. One byte each.
enum : unsigned char { saved_any = 1, saved_all = 2, saved_negate = 4 };

struct frame_storage {
  unsigned char* data;
  size_t capacity;
};

// Ordinary expressions nest a few levels and stay in shallow_frames; only a
// deep one reaches the heap, which doubles as the nesting deepens (a group
// opens per operand at most, so never past arg_count). Near the end of a
// small heap, one frame more is enough: what fits is evaluated. Both are kept
// for the next run in the same process (fuzzing); the heap part is never
// freed.
unsigned char shallow_frames[64];
frame_storage deep_frames;

frame_storage grow_frames(const unsigned char* frames, size_t depth,
                          size_t capacity) {
  const size_t most = static_cast<size_t>(arg_count);
  size_t wanted = capacity * 2 < most ? capacity * 2 : most;
  if (wanted <= depth) wanted = depth + 1;
  // realloc keeps what the heap part already holds; frames from the shallow
  // part are copied over.
  const bool from_shallow = frames != deep_frames.data;
  if (deep_frames.capacity < wanted) {
    void* grown = realloc(deep_frames.data, wanted);
    if (grown == nullptr && wanted > depth + 1) {
      wanted = depth + 1;
      grown = realloc(deep_frames.data, wanted);
    }
    if (grown == nullptr) fail_out_of_memory();
    deep_frames = {static_cast<unsigned char*>(grown), wanted};
  }
  if (from_shallow)
    for (size_t i = 0; i < depth; ++i) deep_frames.data[i] = frames[i];
  return deep_frames;
}

// The stack lives in registers while the grammar runs: nothing takes its
// address, and growing hands values back and forth.
class group_stack {
 public:
  void push(bool any, bool all, bool negate) {
    if (depth_ == storage_.capacity)
      storage_ = grow_frames(storage_.data, depth_, storage_.capacity);
    storage_.data[depth_++] = static_cast<unsigned char>(
        (any ? saved_any : 0) | (all ? saved_all : 0) | (negate ? saved_negate : 0));
  }
  unsigned char pop() { return storage_.data[--depth_]; }
  bool empty() const { return depth_ == 0; }

 private:
  frame_storage storage_ = {shallow_frames, sizeof shallow_frames};
  size_t depth_ = 0;
};

// primary := binary | unary | string      ("!" runs and groups are the loop's)
// binary  := [ "-l" ] word OP [ "-l" ] word
// unary   := "-" LETTER word | "-t" [ word ]
// string  := word
//
// The one place that decides which primary begins at the cursor. kind and next
// are the kinds of the word at the cursor and of the word after it, which the
// loop has already found.
int eval_primary(word_kind kind, word_kind next) {
  bool left_length;
  const word_kind op =
      find_binary_operator(kind, next, arg_count - arg_pos, &left_length);
  if (op != word_kind::plain) return eval_binary(op, left_length);
  // A word of a unary operator's shape is one, or an error: never a string.
  if (is_dash_letter_kind(kind)) return eval_unary();
  return arg_vector[arg_pos++][0] != '\0';
}

}  // namespace

// expression := or
// or         := and { "-o" and }
// and        := primary { "-a" primary }
// primary    := "!" primary | "(" expression ")" | (eval_primary)
//
// One loop for all three levels: "!" runs and open groups are taken here and
// nesting is kept on group_stack, so that no depth reaches the machine stack.
// Long expressions are mostly bare strings between "-a" and "-o", so the loop
// classifies each word once, keeps the cursor in a local, and takes a plain word
// that no operator follows as a string itself; arg_pos is brought up to date
// only around eval_primary and at the end.
int eval_expression() {
  char* const* const w = arg_vector;  // neither changes during evaluation
  const int n = arg_count;
  // The kind of the word at i; past the last operand plain, which neither
  // links, closes nor operates.
  auto kind_at = [w, n](int i) {
    return i < n ? classify_word(w[i]) : word_kind::plain;
  };

  group_stack groups;
  bool any = false;    // or-value of the innermost expression so far
  bool all = true;     // and-value of its current and-chain so far
  bool negate = false; // parity of the "!" run before the current primary
  int p = arg_pos;

  for (;;) {
    // At the start of a primary.
    if (p >= n) fail_missing_argument();
    const word_kind kind = classify_word(w[p]);
    if (kind == word_kind::bang) {
      negate = !negate;
      ++p;
      continue;
    }
    if (kind == word_kind::open) {
      groups.push(any, all, negate);
      any = false;
      all = true;
      negate = false;
      ++p;
      continue;
    }
    word_kind next = kind_at(p + 1);
    bool value;
    if (kind == word_kind::plain && !is_binary_operator(next)) {
      // The fast path: a plain word that no operator word follows can only
      // be a string; eval_primary would say the same.
      value = w[p][0] != '\0';
      ++p;
    } else {
      arg_pos = p;
      value = eval_primary(kind, next) != 0;
      // Only "-t" without a descriptor and a string stop one word on, where
      // next already tells the kind.
      if (arg_pos != p + 1) next = kind_at(arg_pos);
      p = arg_pos;
    }
    value = value != negate;
    negate = false;

    // After a primary: go on with "-a" or "-o", or end the expression, which
    // closes the innermost group, whose value is then the primary just ended.
    for (;;) {
      all = all && value;
      if (next == word_kind::dash_a) {
        ++p;
        break;
      }
      any = any || all;
      all = true;
      if (next == word_kind::dash_o) {
        ++p;
        break;
      }
      if (groups.empty()) {
        arg_pos = p;
        return any;
      }

      if (next != word_kind::close) {
        if (p >= n) fail_missing_argument();
        fail_close_expected(w[p]);
      }
      ++p;
      const unsigned char saved = groups.pop();
      value = any != ((saved & saved_negate) != 0);
      any = (saved & saved_any) != 0;
      all = (saved & saved_all) != 0;
      next = kind_at(p);
    }
  }
}
