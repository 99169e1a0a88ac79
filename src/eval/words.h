// Whole-word tests on operands, reading no byte past a word's end.
#ifndef TEST_EVAL_WORDS_H
#define TEST_EVAL_WORDS_H

// The word is exactly the one character c.
inline bool is_word(const char* word, char c) {
  return word[0] == c && word[1] == '\0';
}

// The word is exactly "-" followed by c, like "-a", "-o", "-l".
inline bool is_dash_word(const char* word, char c) {
  return word[0] == '-' && word[1] == c && word[2] == '\0';
}

// Any word of exactly two characters whose first is "-".
inline bool is_two_char_dash_word(const char* word) {
  return word[0] == '-' && word[1] != '\0' && word[2] == '\0';
}

#endif
