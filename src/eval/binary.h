// SPDX-License-Identifier: MIT
// Binary primaries: LEFT OP RIGHT, where an integer side may be "-l STRING".
#ifndef TEST_EVAL_BINARY_H
#define TEST_EVAL_BINARY_H

#include "words.h"

// Whether a word, by its kind (classify_word), is a binary operator word: one
// of "=", "!=", "-nt", "-ot", "-ef", "-eq", "-ne", "-lt", "-le", "-gt", "-ge".
// The one test of it that the count rules and the grammar make; it takes the
// kind, which both already hold, so that no word is read twice.
inline bool is_binary_operator(word_kind kind) {
  return kind >= word_kind::string_equal;
}

// binary := [ "-l" ] word OP [ "-l" ] word
//
// Whether a binary primary begins at arg_pos, decided from what the caller
// already knows: first and second are the kinds of the words at the cursor and
// after it, left the number of operands from the cursor on. Returns the kind of
// the operator word, with *left_length telling whether a "-l" prefix comes
// first, or word_kind::plain when no binary primary begins here. A leading
// "-l" is always taken as the prefix once a binary operator word follows it, so
// "-l = x" is the syntax error "x: binary operator expected" rather than a
// comparison of "-l" with x.
word_kind find_binary_operator(word_kind first, word_kind second, int left,
                               bool* left_length);

// Evaluates the binary primary at arg_pos whose operator, of kind op, stands
// second (third after a "-l" prefix, when left_length), as find_binary_operator
// found it, and moves arg_pos past the primary.
int eval_binary(word_kind op, bool left_length);

#endif
