// SPDX-License-Identifier: MIT
// Command-line text that makes one word, and the word it makes, on Windows
// and on MS-DOS alike: quotes, and backslashes before them. The host test
// splits each text itself; the wine and dosbox tests start the program with
// a line made of it (see command_words_line).
#ifndef TESTS_COMMAND_WORDS_CASES_H
#define TESTS_COMMAND_WORDS_CASES_H

#include <string>

struct command_words_case {
  const char* text;
  const char* word;
};

inline const command_words_case command_words_cases[] = {
    // Backslashes are literal where no quote follows them.
    {R"(a\b)", R"(a\b)"},
    {R"(a\\b)", R"(a\\b)"},
    {R"(a\\)", R"(a\\)"},
    {R"("a b"\)", R"(a b\)"},
    {R"("a\b c")", R"(a\b c)"},
    // 2n backslashes before a quote give n, and the quote opens or closes.
    {R"(\\"a b")", R"(\a b)"},
    {R"(\\\\"a b")", R"(\\a b)"},
    {R"("C:\My Dir\\")", R"(C:\My Dir\)"},
    {R"("C:\My Dir\\\\")", R"(C:\My Dir\\)"},
    {R"("\\")", R"(\)"},
    // 2n+1 give n and a quote that is text.
    {R"(\")", R"(")"},
    {R"(\\\"a)", R"(\"a)"},
    {R"(\\\\\")", R"(\\")"},
    {R"("a\"b")", R"(a"b)"},
    {R"("a\\\"b c")", R"(a\"b c)"},
};

// The word as a line of the family writes it: as it stands when nothing in
// it needs quotes, else quoted, each quote in it escaped and the backslashes
// before a quote (or the closing one) doubled.
inline std::string command_words_quote(const std::string& word) {
  bool plain = !word.empty();
  for (char c : word)
    if (c == ' ' || c == '\t' || c == '"' || c == '*' || c == '?' || c == '\r' || c == '\n')
      plain = false;
  if (plain && word[0] != '@') return word;
  std::string text = "\"";
  std::size_t backslashes = 0;
  for (char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    text.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    text += c;
  }
  text.append(2 * backslashes, '\\');
  return text + "\"";
}

// A line that is true only when the text makes the word and nothing more,
// and the text ends there: "WORD = TEXT -a WORD = TEXT".
inline std::string command_words_line(const command_words_case& c) {
  const std::string word = command_words_quote(c.word);
  return word + " = " + c.text + " -a " + word + " = " + c.text;
}

#endif
