// SPDX-License-Identifier: MIT
#include "front/options.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct option_case {
  std::string word;
  int recognised;  // 'h', 'v' or 0
};

const option_case option_cases[] = {
    {"--help", 'h'},
    {"--hel", 'h'},
    {"--he", 'h'},
    {"--h", 'h'},
    {"--version", 'v'},
    {"--versio", 'v'},
    {"--ver", 'v'},
    {"--v", 'v'},
    // Neither option takes a value, even an empty one.
    {"--help=", 0},
    {"--help=x", 0},
    {"--h=x", 0},
    {"--version=1", 0},
    {"--=x", 0},
    // Case matters; longer words are other options.
    {"--HELP", 0},
    {"--Help", 0},
    {"--VERSION", 0},
    {"--helpx", 0},
    {"--versions", 0},
    {"--x", 0},
    {"---help", 0},
    // No short options at all.
    {"-h", 0},
    {"-v", 0},
    {"-help", 0},
    {"-version", 0},
    {"-xhelp", 0},
    {"-+version", 0},
    {"--", 0},
    {"-", 0},
    {"", 0},
    {"help", 0},
    {"x--help", 0},
};

TEST(StandardOptions, Recognition) {
  for (const option_case& c : option_cases) {
    SCOPED_TRACE("word \"" + c.word + "\"");
    EXPECT_EQ(match_long_option(c.word.c_str(), long_option_table), c.recognised);
  }
}

TEST(StandardOptions, AmbiguousPrefixIsNotRecognised) {
  const long_option table[] = {{"verbose", 'b'}, {"version", 'v'}, {nullptr, 0}};
  EXPECT_EQ(match_long_option("--ver", table), 0);
  EXPECT_EQ(match_long_option("--verb", table), 'b');
  EXPECT_EQ(match_long_option("--version", table), 'v');
}

// "--" alone is no prefix of a name, even where only one name could follow.
TEST(StandardOptions, DashesAloneNameNothing) {
  const long_option table[] = {{"help", 'h'}, {nullptr, 0}};
  EXPECT_EQ(match_long_option("--", table), 0);
  EXPECT_EQ(match_long_option("--h", table), 'h');
}

}  // namespace
