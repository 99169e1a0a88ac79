// SPDX-License-Identifier: MIT
// The DOS command-line builder on the host, behind a fake of the DOS calls:
// how the command tail and response files split into words, what wildcards
// become, and that no memory size makes it write outside the memory it is
// given.
#include "platform/dos/command_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fake_dos.h"

namespace {

using words = std::vector<std::string>;

// The PSP's tail as DOS fills it: the length, the text, a carriage return.
std::vector<unsigned char> tail_of(const std::string& text) {
  std::vector<unsigned char> tail(128, 0);
  tail[0] = static_cast<unsigned char>(text.size());
  std::memcpy(tail.data() + 1, text.data(), text.size() < 127 ? text.size() : 127);
  if (text.size() < 127) tail[1 + text.size()] = '\r';
  return tail;
}

struct outcome {
  int status;  // -1: built; else the status it ended the program with
  words vector;
  std::string error;
};

constexpr size_t guard = 64;
constexpr unsigned char guard_byte = 0xA5;

// Builds in `memory` bytes with guard bytes on both sides and checks that the
// guards and the result hold together, and that a finished build closed every
// file it opened (at the end of the program DOS closes them).
outcome build(const std::vector<unsigned char>& tail, size_t memory = 4096,
              unsigned environment = 0x1234) {
  std::vector<char> space(guard + memory + guard, static_cast<char>(guard_byte));
  char* const low = space.data() + guard;
  char* const high = low + memory;
  outcome result{-1, {}, {}};
  try {
    const command_line line = command_line_build(low, high, environment, tail.data());
    EXPECT_GE(line.count, 1);
    EXPECT_GE(line.words_end, low);
    EXPECT_LE(reinterpret_cast<char*>(line.vector), high);
    EXPECT_LE(line.words_end, reinterpret_cast<char*>(line.vector));
    EXPECT_EQ(line.vector[line.count], nullptr);
    for (int i = 0; i < line.count; ++i) {
      const char* word = line.vector[i];
      // argv[0] may be the built-in name "test".
      if ((word < low || word >= line.words_end) && (i > 0 || std::strcmp(word, "test") != 0)) {
        ADD_FAILURE() << "word " << i << " lies outside the words";
        continue;
      }
      result.vector.emplace_back(word);
    }
    EXPECT_EQ(fake_dos_state.open_handles, 0);
  } catch (const fake_dos_exit& end) {
    result.status = end.status;
  }
  result.error = fake_dos_state.standard_error;
  for (size_t i = 0; i < guard; ++i) {
    EXPECT_EQ(static_cast<unsigned char>(space[i]), guard_byte) << "below the memory, " << i;
    EXPECT_EQ(static_cast<unsigned char>(space[guard + memory + i]), guard_byte)
        << "above the memory, " << i;
  }
  return result;
}

// The words after argv[0].
words operands(const outcome& o) {
  EXPECT_EQ(o.status, -1) << o.error;
  if (o.vector.empty()) return {};
  return words(o.vector.begin() + 1, o.vector.end());
}

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override { fake_dos_reset(); }
};

TEST_F(CommandLine, TailSplitsIntoWords) {
  const struct {
    std::string tail;
    words expected;
  } cases[] = {
      {"", {}},
      {"a b\tc", {"a", "b", "c"}},
      {"   a   ", {"a"}},
      {"\"a b\" c", {"a b", "c"}},
      {"\" \"", {" "}},
      {"\"\"", {""}},
      {"x \"\" y", {"x", "", "y"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"open to the end", {"open to the end"}},
      {"\\\"x", {"\"x"}},
      {"\"a\\\"b\"", {"a\"b"}},
      {"a\\b", {"a\\b"}},
      {"a\\", {"a\\"}},
      {"C:\\DIR\\", {"C:\\DIR\\"}},
      // Backslashes before a quote: 2n give n and the quote delimits, 2n+1
      // give n and a quote that is text.
      {"\\\\\"", {"\\"}},
      {"\"C:\\DIR\\\\\" x", {"C:\\DIR\\", "x"}},
      {"\"C:\\DIR\\\" x", {"C:\\DIR\" x"}},
      {"a\\\\\\\"b", {"a\\\"b"}},
      {std::string("a\0b", 3), {"a", "b"}},
      {"a\rb", {"a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    fake_dos_reset();
    EXPECT_EQ(operands(build(tail_of(c.tail))), c.expected);
  }
}

TEST_F(CommandLine, TailLengthBoundsTheText) {
  // DOS's length byte counts the text; bytes beyond it are not the tail's.
  std::vector<unsigned char> tail = tail_of("ab cd");
  tail[0] = 4;
  EXPECT_EQ(operands(build(tail)), (words{"ab", "c"}));

  // A length beyond the 127 bytes there are reads no further than them.
  std::vector<unsigned char> full(128, 'x');
  full[0] = 0xFF;
  full[64] = ' ';
  EXPECT_EQ(operands(build(full)), (words{std::string(63, 'x'), std::string(63, 'x')}));
}

TEST_F(CommandLine, ProgramNameComesFromTheEnvironment) {
  const struct {
    const char* what;
    std::string environment;
    unsigned segment;
    std::string expected;
  } cases[] = {
      {"path given", fake_dos_environment("C:\\TOOLS\\TEST.EXE"), 0x1234, "C:\\TOOLS\\TEST.EXE"},
      {"no environment", fake_dos_environment("C:\\TEST.EXE"), 0, "test"},
      {"empty path", fake_dos_environment(""), 0x1234, "test"},
      {"no strings after it", std::string("A=B\0\0\0\0C:\\X.EXE\0", 17), 0x1234, "test"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake_dos_reset();
    fake_dos_state.environment = c.environment;
    const outcome o = build(tail_of("x"), 4096, c.segment);
    ASSERT_EQ(o.vector.size(), 2u);
    EXPECT_EQ(o.vector[0], c.expected);
    EXPECT_EQ(o.vector[1], "x");
  }
}

TEST_F(CommandLine, ResponseFileGivesItsWords) {
  const struct {
    std::string tail;
    std::string file;  // the bytes of R
    words expected;
  } cases[] = {
      {"@R", "a b\r\nc\n\td", {"a", "b", "c", "d"}},
      {"x @R y", "a b", {"x", "a", "b", "y"}},
      {"@R", "", {}},
      {"@R", "\"a\r\nb\" \"\"", {"a\r\nb", ""}},
      {"@R", "a\x1A b", {"a"}},
      {"@R", "a \"b\x1A c\"", {"a", "b"}},
      {"@R", "\\\"x", {"\"x"}},
      {"@R", "\"a\\\\\"\r\nb", {"a\\", "b"}},
      {"@r", "a", {"a"}},
      {"\"@R\"", "a", {"@R"}},
      {"@NONE", "a", {"@NONE"}},
      {"@", "a", {"@"}},
      {"@R", "@R", {"@R"}},
      {"@R", "*.TXT", {"A.TXT", "B.TXT"}},
      {"@R", "\"*.TXT\"", {"*.TXT"}},
      {"@R", std::string("a\0 b", 4), {"a"}},
      {"@R", std::string("a \"b\0 c\"", 8), {"a", "b"}},
  };
  // Each split again under reads that hand back a byte, and a few, at a time.
  for (unsigned limit : {0xFFFFu, 1u, 3u}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.tail + " with R = " + c.file + ", read limit " + std::to_string(limit));
      fake_dos_reset();
      fake_dos_state.read_limit = limit;
      fake_dos_state.files = {{"R", c.file}};
      fake_dos_state.entries = {"B.TXT", "A.TXT"};
      EXPECT_EQ(operands(build(tail_of(c.tail))), c.expected);
    }
  }
}

TEST_F(CommandLine, ResponseFileLongerThanOneRead) {
  std::string file;
  words expected;
  for (int i = 0; i < 150; ++i) {
    const std::string word = "w" + std::to_string(i);
    file += word + (i % 10 == 9 ? "\r\n" : " ");
    expected.push_back(word);
  }
  fake_dos_state.files = {{"LONG.RSP", file}};
  EXPECT_EQ(operands(build(tail_of("@LONG.RSP"))), expected);
}

// A device read as a response file, and the bound on the text of all
// response files together (131 072 bytes, blanks included).
TEST_F(CommandLine, ResponseTextIsBounded) {
  const std::string most(131071, ' ');
  const std::string half(70000, ' ');
  const std::string too_long = "C:\\TEST.EXE: argument list too long\r\n";
  const struct {
    std::string label;
    std::vector<fake_dos_file> files;
    std::string tail;
    int status;
    words expected;
  } cases[] = {
      {"zero bytes without end", {{"NUL", "", true}}, "@NUL", -1, {}},
      {"zero bytes between words", {{"NUL", "", true}}, "x @NUL y", -1, {"x", "y"}},
      {"words, then zero bytes", {{"DEV", std::string("a b\0", 4), true}}, "@DEV", -1,
       {"a", "b"}},
      {"blanks without end", {{"AUX", " ", true}}, "@AUX", 1, {}},
      {"line ends without end", {{"AUX", "\r\n", true}}, "x @AUX", 1, {}},
      {"words without end", {{"AUX", "ab ", true}}, "@AUX", 1, {}},
      {"a file of the bound", {{"R", most + "x"}}, "@R", -1, {"x"}},
      {"then Ctrl-Z and more", {{"R", most + "x\x1A" + most}}, "@R", -1, {"x"}},
      {"a byte past the bound", {{"R", most + "xy"}}, "@R", 1, {}},
      {"the bound is for all files", {{"R", half + "x"}}, "@R @R", 1, {}},
      {"one of them is fine", {{"R", half + "x"}}, "@R y", -1, {"x", "y"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    fake_dos_reset();
    fake_dos_state.files = c.files;
    fake_dos_state.read_limit = 512;  // as dosbox reads a device
    const outcome o = build(tail_of(c.tail), 60000);
    EXPECT_EQ(o.status, c.status);
    if (c.status == -1) {
      EXPECT_EQ(operands(o), c.expected);
    } else {
      EXPECT_EQ(o.error, too_long);
    }
  }
}

TEST_F(CommandLine, WildcardsBecomeTheNamesTheyMatch) {
  // In the order a directory holds them, "." and ".." among them.
  const words directory = {".", "..", "B.TXT", "SUB", "C.DOC", "Quite Long Name.log",
                           "A.TXT", "SUB\\.", "SUB\\E.TXT", "SUB\\D.TXT"};
  const struct {
    std::string tail;
    words expected;
    words entries = {};  // when empty, the directory above
  } cases[] = {
      {"*.TXT", {"A.TXT", "B.TXT"}},
      {"?.TXT x", {"A.TXT", "B.TXT", "x"}},
      {"*", {"A.TXT", "B.TXT", "C.DOC", "Quite Long Name.log", "SUB"}},
      // A long name, where DOS offers them, is taken whole.
      {"Q*", {"Quite Long Name.log"}},
      {"sub\\*.TXT", {"sub\\D.TXT", "sub\\E.TXT"}},
      {"*.XYZ", {"*.XYZ"}},
      {"\"*.TXT\"", {"*.TXT"}},
      {"*.\"TXT\"", {"*.TXT"}},
      {"*.TXT *.DOC", {"A.TXT", "B.TXT", "C.DOC"}},
      // Only "." and ".." are left out, not every name that begins with a dot.
      {"*", {"..X", ".A", "B"}, {".", "..", "B", ".A", "..X"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    fake_dos_reset();
    fake_dos_state.entries = c.entries.empty() ? directory : c.entries;
    EXPECT_EQ(operands(build(tail_of(c.tail))), c.expected);
  }
}

// Without long names DOS fills the name part alone from a "*": a last
// component ending in "*" without a "." is searched as if ".*" followed, so
// that it matches the names it matches with long names.
TEST_F(CommandLine, StarMatchesEveryNameWithoutLongNames) {
  const struct {
    std::string tail;
    words expected;
  } cases[] = {
      {"*", {"A.TXT", "B.TXT", "C.DOC", "SUB"}},
      {"sub\\*", {"sub\\D.TXT", "sub\\E.TXT"}},
      {"A*", {"A.TXT"}},
      {"S*", {"SUB"}},
      {"*.TXT", {"A.TXT", "B.TXT"}},
      {"*.", {"SUB"}},
      // Only a final "*" is widened: DOS reads "*X" as "*", "?" as one
      // character.
      {"*X", {"SUB"}},
      {"?", {"?"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    fake_dos_reset();
    fake_dos_state.long_names = false;
    fake_dos_state.entries = {".", "..", "B.TXT", "SUB", "C.DOC", "A.TXT",
                              "SUB\\.", "SUB\\E.TXT", "SUB\\D.TXT"};
    EXPECT_EQ(operands(build(tail_of(c.tail))), c.expected);
  }
}

TEST_F(CommandLine, TooLittleMemoryEndsTheProgram) {
  const outcome named = build(tail_of("a b c d e f g h"), 48);
  EXPECT_EQ(named.status, 1);
  EXPECT_EQ(named.error, "C:\\TEST.EXE: argument list too long\r\n");

  fake_dos_reset();
  const outcome unnamed = build(tail_of("a b c d e f g h"), 48, 0);
  EXPECT_EQ(unnamed.status, 1);
  EXPECT_EQ(unnamed.error, "test: argument list too long\r\n");
}

TEST_F(CommandLine, EveryMemorySizeGivesTheWholeVectorOrTheError) {
  // Quotes, a response file and a wildcard, in memory from none to enough:
  // each size either holds all of it or ends the program, and build() checks
  // that nothing was written outside.
  const std::string tail = "\"q r\" @R *.TXT \\\"z";
  const words expected = {"q r", "f1", "f 2", "A.TXT", "B.TXT", "\"z"};
  bool built = false;
  for (size_t memory = 0; memory <= 256; ++memory) {
    SCOPED_TRACE(memory);
    fake_dos_reset();
    fake_dos_state.files = {{"R", "f1 \"f 2\""}};
    fake_dos_state.entries = {"B.TXT", "A.TXT"};
    const outcome o = build(tail_of(tail), memory);
    if (o.status == -1) {
      EXPECT_EQ(operands(o), expected);
      built = true;
    } else {
      EXPECT_FALSE(built) << "a smaller memory held it";
      EXPECT_EQ(o.status, 1);
      // Named by the program's path once that fits.
      EXPECT_TRUE(o.error == "C:\\TEST.EXE: argument list too long\r\n" ||
                  o.error == "test: argument list too long\r\n")
          << o.error;
    }
  }
  EXPECT_TRUE(built);
}

}  // namespace
