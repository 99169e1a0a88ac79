// SPDX-License-Identifier: MIT
// How a command line of the DOS family splits into words: the rule the
// MS-DOS program's start-up follows, the same as every Windows program's.
#include "platform/dos_family/command_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_words_cases.h"

namespace {

struct word {
  std::string text;
  bool quoted;
  bool operator==(const word& other) const {
    return text == other.text && quoted == other.quoted;
  }
};

void PrintTo(const word& w, std::ostream* out) {
  *out << '[' << w.text << ']' << (w.quoted ? " quoted" : "");
}

// The words of text, fed a byte at a time as the start-up feeds them.
std::vector<word> split(const std::string& text, bool line_ends_part = false) {
  std::vector<word> words;
  word_splitter s{};
  s.line_ends_part = line_ends_part;
  std::string current;
  auto apply = [&](unsigned step, char c) {
    if (step & word_begins) current.clear();
    current.append(s.released, '\\');
    if (step & byte_joins) current += c;
    if (step & word_ends) words.push_back({current, s.quoted});
  };
  for (char c : text) apply(command_words_step(&s, c), c);
  apply(command_words_end(&s), '\0');
  return words;
}

std::vector<std::string> texts(const std::vector<word>& words) {
  std::vector<std::string> result;
  for (const word& w : words) result.push_back(w.text);
  return result;
}

// The rows the Windows and the DOS program run too: each text makes its one
// word, ends where a blank follows it, and the word written back as a line
// writes it makes the word again.
TEST(CommandWords, BackslashesAndQuotesAsOnWindows) {
  for (const command_words_case& c : command_words_cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(texts(split(c.text)), std::vector<std::string>{c.word});
    EXPECT_EQ(texts(split(std::string(c.text) + " x")),
              (std::vector<std::string>{c.word, "x"}));
    EXPECT_EQ(texts(split(command_words_quote(c.word))), std::vector<std::string>{c.word});
  }
}

TEST(CommandWords, LineSplitsIntoWords) {
  const struct {
    std::string text;
    bool line_ends_part;
    std::vector<word> expected;
  } cases[] = {
      {"", false, {}},
      {"   ", false, {}},
      {"a b\tc", false, {{"a", false}, {"b", false}, {"c", false}}},
      {"  a  ", false, {{"a", false}}},
      {std::string("a\0b", 3), false, {{"a", false}, {"b", false}}},
      // A quoted run belongs to its word; "" is an empty word.
      {"\"a b\" c", false, {{"a b", true}, {"c", false}}},
      {"a\"b c\"d", false, {{"ab cd", true}}},
      {"\"\"", false, {{"", true}}},
      {"x \"\" y", false, {{"x", false}, {"", true}, {"y", false}}},
      {"\"open to the end", false, {{"open to the end", true}}},
      {"\"a\"\"b\"", false, {{"ab", true}}},  // closed and opened again
      // A quote that is text makes no quoted run.
      {"\\\"*", false, {{"\"*", false}}},
      {"\\\\\"*\"", false, {{"\\*", true}}},
      // Line ends part words in a response file, not inside quotes, and
      // are text on the command line.
      {"a\r\nb", true, {{"a", false}, {"b", false}}},
      {"\"a\r\nb\"", true, {{"a\r\nb", true}}},
      {"a\rb", false, {{"a\rb", false}}},
      {"a\\\r\nb", true, {{"a\\", false}, {"b", false}}},
      {"\\\\\\\r\n", true, {{"\\\\\\", false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(split(c.text, c.line_ends_part), c.expected);
  }
}

// A run of backslashes is counted, not kept, so any length of it is read.
TEST(CommandWords, LongBackslashRuns) {
  const std::string run(70001, '\\');
  EXPECT_EQ(texts(split(run + "\"")), std::vector<std::string>{std::string(35000, '\\') + "\""});
  EXPECT_EQ(texts(split(run + "x")), std::vector<std::string>{run + "x"});
  EXPECT_EQ(texts(split(run + run + "\"a b\"")),
            std::vector<std::string>{std::string(70001, '\\') + "a b"});
}

}  // namespace
