// SPDX-License-Identifier: MIT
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

// Every word that the grammar or an operator gives a meaning to. Which meaning
// applies depends on where the word stands; elsewhere it is a plain string.
enum class word_kind : unsigned char {
  plain,          // no word of the language
  bang,           // "!"
  open,           // "("
  close,          // ")"
  dash_a,         // "-a": "and" between primaries
  dash_o,         // "-o": "or" between primaries
  dash_l,         // "-l": the length prefix of an integer operand
  dash_letter,    // any other "-" and one character: a unary operator's shape
  // The binary operator words, from here to the end (is_binary_operator).
  string_equal,   // "="
  string_differ,  // "!="
  newer,          // "-nt"
  older,          // "-ot"
  same_file,      // "-ef"
  eq,             // "-eq"
  ne,             // "-ne"
  lt,             // "-lt"
  le,             // "-le"
  gt,             // "-gt"
  ge,             // "-ge"
};

// "-" and one character: "-a", "-o", "-l" and the other dash letters.
inline bool is_dash_letter_kind(word_kind kind) {
  return kind >= word_kind::dash_a && kind <= word_kind::dash_letter;
}

// A word that begins with "-" and has at least two more characters: the
// three-character binary operators or nothing.
inline word_kind classify_dash_word3(const char* w) {
  if (w[3] != '\0') return word_kind::plain;
  switch (w[1]) {
    case 'n':
      return w[2] == 't' ? word_kind::newer
             : w[2] == 'e' ? word_kind::ne
                           : word_kind::plain;
    case 'o':
      return w[2] == 't' ? word_kind::older : word_kind::plain;
    case 'e':
      return w[2] == 'f' ? word_kind::same_file
             : w[2] == 'q' ? word_kind::eq
                           : word_kind::plain;
    case 'l':
      return w[2] == 't' ? word_kind::lt
             : w[2] == 'e' ? word_kind::le
                           : word_kind::plain;
    case 'g':
      return w[2] == 't' ? word_kind::gt
             : w[2] == 'e' ? word_kind::ge
                           : word_kind::plain;
    default:
      return word_kind::plain;
  }
}

// A word that begins with "-".
inline word_kind classify_dash_word(const char* w) {
  if (w[1] == '\0') return word_kind::plain;  // "-" alone
  if (w[2] != '\0') return classify_dash_word3(w);
  if (w[1] == 'a') return word_kind::dash_a;
  if (w[1] == 'o') return word_kind::dash_o;
  if (w[1] == 'l') return word_kind::dash_l;
  return word_kind::dash_letter;
}

// What the first byte of a word tells: for "!", "(", ")" and "=" the kind of
// the word that is this byte alone, for "-" that the word needs a closer look
// (dash_letter), and for every other byte that the word is plain.
struct word_lead_table {
  word_kind lead[256];
};

constexpr word_lead_table make_word_lead_table() {
  word_lead_table table{};  // all plain
  table.lead[static_cast<unsigned char>('!')] = word_kind::bang;
  table.lead[static_cast<unsigned char>('(')] = word_kind::open;
  table.lead[static_cast<unsigned char>(')')] = word_kind::close;
  table.lead[static_cast<unsigned char>('=')] = word_kind::string_equal;
  table.lead[static_cast<unsigned char>('-')] = word_kind::dash_letter;
  return table;
}

inline constexpr word_lead_table word_leads = make_word_lead_table();

// One look at the word's first bytes, so that the grammar reads each word once.
// Most operands begin with a byte that begins no word of the language: one
// table look settles them.
inline word_kind classify_word(const char* w) {
  const word_kind lead = word_leads.lead[static_cast<unsigned char>(w[0])];
  if (lead == word_kind::plain) return word_kind::plain;
  if (lead == word_kind::dash_letter) return classify_dash_word(w);
  if (w[1] == '\0') return lead;
  return lead == word_kind::bang && w[1] == '=' && w[2] == '\0'
             ? word_kind::string_differ
             : word_kind::plain;
}

#endif
