// SPDX-License-Identifier: MIT
// The DOS-family name rules that the Windows and MS-DOS layers use. They are
// plain code over names, so they run here, the lookup against a real
// directory; a layer only swaps in its own existence query.
#include "platform/dos_family/dos_rules.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct name_case {
  const char* name;
  bool expected;
};

TEST(DosExecutableName, ExtensionDecidesInAnyLetterCase) {
  const name_case cases[] = {
      {"tool.exe", true},      {"TOOL.EXE", true},      {"a.Com", true},
      {"x.bat", true},         {"x.btm", true},         {"x.sh", true},
      {"x.KSH", true},         {"x.pl", true},          {"x.sed", true},
      {"C:\\bin\\run.ExE", true}, {"dir.txt/run.sh", true},
      {"tool", false},         {"notes.txt", false},    {"tool.exe.txt", false},
      {"exe", false},          {"toolexe", false},      {"tool.ex", false},
      {"tool.exe ", false},    {"tool.p", false},       {"", false},
  };
  for (const name_case& c : cases)
    EXPECT_EQ(dos_is_executable_name(c.name), c.expected) << '"' << c.name << '"';
}

TEST(DosBracketName, LastComponentWithoutExeIsBracket) {
  const name_case cases[] = {
      {"[", true},
      {"[.exe", true},
      {"[.EXE", true},
      {"[.eXe", true},
      {"C:\\bin\\[.exe", true},
      {"/usr/bin/[", true},
      {"C:[", true},
      {"a:b/c\\[.exe", true},
      {"", false},
      {"[[", false},
      {"x[", false},
      {"x[.exe", false},
      {"[x", false},
      {"[.exe.exe", false},  // only one final ".exe" goes
      {"[.com", false},
      {"[.ex", false},
      {".exe", false},
      {"test.exe", false},
      {"C:\\[\\test.exe", false},  // a directory named "[" is not the name
      {"[\\", false},
      {"[/", false},
      {"[ ", false},
      {"t", false},  // one character, but not "["
      {"C:\\bin\\t.exe", false},
  };
  for (const name_case& c : cases)
    EXPECT_EQ(dos_is_bracket_name(c.name), c.expected) << '"' << c.name << '"';
}

// A query that records what it was asked and finds nothing.
std::vector<std::string> asked;

bool record_and_deny(const char* candidate) {
  asked.emplace_back(candidate);
  return false;
}

TEST(DosFindExecutable, TriesExtensionsInOrderThenTheName) {
  asked.clear();
  char buffer[512];
  EXPECT_EQ(dos_find_executable("a.b", buffer, sizeof buffer, record_and_deny),
            nullptr);
  const std::vector<std::string> expected = {
      "a.b.com", "a.b.exe", "a.b.bat", "a.b.btm", "a.b.sh",
      "a.b.ksh", "a.b.pl",  "a.b.sed", "a.b"};
  EXPECT_EQ(asked, expected);
}

// No name denotes a file, so nothing is looked up for it: ".exe" beside it
// is another file's name.
TEST(DosFindExecutable, EmptyNameAsksNothing) {
  asked.clear();
  char buffer[512];
  EXPECT_EQ(dos_find_executable("", buffer, sizeof buffer, record_and_deny), nullptr);
  EXPECT_TRUE(asked.empty());
}

TEST(DosDeviceIndex, WholeDeviceNamesInAnyLetterCase) {
  struct device_case {
    const char* name;
    int expected;
  };
  const device_case cases[] = {
      {"NUL", 0},   {"nul", 0},      {"Con", 1},     {"CONIN$", 2},  {"conout$", 3},
      {"AUX", 4},   {"prn", 5},      {"COM1", 6},    {"com9", 14},   {"LPT1", 15},
      {"Lpt9", 23}, {"", -1},        {"NU", -1},     {"NULL", -1},   {"NUL.txt", -1},
      {"NUL ", -1}, {"COM0", -1},    {"COM10", -1},  {"LPT", -1},    {"CONIN", -1},
      {"conin$$", -1}, {"\\\\.\\NUL", -1}, {"C:\\NUL", -1}, {"tool.exe", -1},
  };
  for (const device_case& c : cases)
    EXPECT_EQ(dos_device_index(c.name), c.expected) << '"' << c.name << '"';
  for (int i = 0; i < dos_device_count; ++i)
    EXPECT_EQ(dos_device_index(dos_device_names[i]), i) << dos_device_names[i];
}

TEST(DosFindExecutable, NameOfLimitLengthAsksNothing) {
  char buffer[512];
  asked.clear();
  std::string longest(dos_name_limit - 1, 'n');
  dos_find_executable(longest.c_str(), buffer, sizeof buffer, record_and_deny);
  EXPECT_EQ(asked.size(), 9u);

  asked.clear();
  std::string too_long(dos_name_limit, 'n');
  EXPECT_EQ(dos_find_executable(too_long.c_str(), buffer, sizeof buffer,
                                record_and_deny),
            nullptr);
  EXPECT_TRUE(asked.empty());

  asked.clear();
  std::string far_too_long(100000, 'n');
  EXPECT_EQ(dos_find_executable(far_too_long.c_str(), buffer, sizeof buffer,
                                record_and_deny),
            nullptr);
  EXPECT_TRUE(asked.empty());
}

// A candidate that does not fit is skipped, not cut short or written past the
// end; the byte after the buffer stays as it was.
TEST(DosFindExecutable, CandidatesThatDoNotFitAreSkipped) {
  asked.clear();
  char memory[8];
  std::memset(memory, '#', sizeof memory);
  EXPECT_EQ(dos_find_executable("abc", memory, 7, record_and_deny), nullptr);
  const std::vector<std::string> expected = {"abc.sh", "abc.pl", "abc"};
  EXPECT_EQ(asked, expected);
  EXPECT_EQ(memory[7], '#');
}

// Existence as a real host answers it: the name exists and is no directory.
bool exists_as_file(const char* candidate) {
  struct stat record;
  return stat(candidate, &record) == 0 && !S_ISDIR(record.st_mode);
}

class DosLookupDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "dos_rules_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  std::string path(const std::string& name) const { return root + "/" + name; }
  void make_file(const std::string& name) const { std::ofstream(path(name)) << "x"; }
  void make_dir(const std::string& name) const { fs::create_directory(path(name)); }

  // The lookup's answer for name inside the directory, relative to it; ""
  // when it yields nothing.
  std::string find(const std::string& name) const {
    char buffer[512];
    const char* found =
        dos_find_executable(path(name).c_str(), buffer, sizeof buffer, exists_as_file);
    if (found == nullptr) return "";
    EXPECT_EQ(found, buffer);
    std::string text = found;
    EXPECT_EQ(text.compare(0, root.size() + 1, root + "/"), 0) << text;
    return text.substr(root.size() + 1);
  }

  std::string root;
};

TEST_F(DosLookupDirectory, FirstExistingFileWins) {
  struct lookup_case {
    std::vector<const char*> files;
    std::vector<const char*> dirs;
    const char* name;
    const char* expected;
  };
  const lookup_case cases[] = {
      {{"tool.exe"}, {}, "tool", "tool.exe"},
      {{"both.com", "both.exe", "both"}, {}, "both", "both.com"},
      {{"s.sed", "s.pl"}, {}, "s", "s.pl"},
      {{"plain"}, {}, "plain", "plain"},
      {{"notes.txt"}, {}, "notes.txt", "notes.txt"},
      {{"a.b.exe", "a.b"}, {}, "a.b", "a.b.exe"},  // long names: a dot is no stop
      {{"tool.exe"}, {}, "tool.exe", "tool.exe"},
      {{"d"}, {"d.com"}, "d", "d"},  // a directory is never the answer
      {{}, {"onlydir"}, "onlydir", ""},
      {{}, {}, "missing", ""},
  };
  for (const lookup_case& c : cases) {
    for (const char* f : c.files) make_file(f);
    for (const char* d : c.dirs) make_dir(d);
  }
  for (const lookup_case& c : cases) EXPECT_EQ(find(c.name), c.expected) << c.name;
}

// The length limit applies to the whole name as given, directory included,
// and a resolved name at the limit still fits the 512-byte buffer.
TEST_F(DosLookupDirectory, LimitCountsTheWholeName) {
  std::size_t prefix = root.size() + 1;
  ASSERT_LT(prefix + 10, dos_name_limit) << "temporary directory path too long";
  std::string longest(dos_name_limit - 1 - prefix, 'l');
  std::string too_long(dos_name_limit - prefix, 't');
  make_file(longest + ".exe");
  make_file(too_long + ".exe");
  make_file(too_long);

  EXPECT_EQ(find(longest), longest + ".exe");
  EXPECT_EQ(find(too_long), "");
}

// The lookup as DOS makes it: without long file names a name whose last
// component has a "." is tried only as it stands.
TEST(DosFindProgram, ExtensionsOnlyWithoutADotOrWithLongNames) {
  struct program_case {
    const char* name;
    bool long_names;
    std::vector<std::string> expected;
  };
  const std::vector<std::string> tool = {"TOOL.com", "TOOL.exe", "TOOL.bat", "TOOL.btm",
                                         "TOOL.sh",  "TOOL.ksh", "TOOL.pl",  "TOOL.sed",
                                         "TOOL"};
  const program_case cases[] = {
      {"TOOL", false, tool},
      {"TOOL", true, tool},
      {"NOTES.TXT", false, {"NOTES.TXT"}},
      {"NOTES.TXT", true, {"NOTES.TXT.com", "NOTES.TXT.exe", "NOTES.TXT.bat",
                           "NOTES.TXT.btm", "NOTES.TXT.sh", "NOTES.TXT.ksh",
                           "NOTES.TXT.pl", "NOTES.TXT.sed", "NOTES.TXT"}},
      {"SUB.D\\T", false, {"SUB.D\\T.com", "SUB.D\\T.exe", "SUB.D\\T.bat", "SUB.D\\T.btm",
                           "SUB.D\\T.sh", "SUB.D\\T.ksh", "SUB.D\\T.pl", "SUB.D\\T.sed",
                           "SUB.D\\T"}},
      {"A.B/T.X", false, {"A.B/T.X"}},
      // A dot in first place is an extension too: the name has no other.
      {".X", false, {".X"}},
      {".PROFILE", false, {".PROFILE"}},
      {"C:.X", false, {"C:.X"}},
      {"C:X", false, {"C:X.com", "C:X.exe", "C:X.bat", "C:X.btm", "C:X.sh", "C:X.ksh",
                      "C:X.pl", "C:X.sed", "C:X"}},
  };
  for (const program_case& c : cases) {
    asked.clear();
    char buffer[512];
    EXPECT_EQ(dos_find_program(c.name, buffer, sizeof buffer, record_and_deny, c.long_names),
              nullptr);
    EXPECT_EQ(asked, c.expected) << c.name << (c.long_names ? " (long names)" : "");
  }
}

bool accept_all(const char*) { return true; }

TEST(DosFindProgram, AnsweredNameAndLimits) {
  char buffer[512];
  EXPECT_STREQ(dos_find_program("NOTES.TXT", buffer, sizeof buffer, accept_all, false),
               "NOTES.TXT");
  EXPECT_STREQ(dos_find_program("TOOL", buffer, sizeof buffer, accept_all, false),
               "TOOL.com");

  // A name of the limit's length asks nothing; one that does not fit the
  // buffer is not cut short.
  asked.clear();
  std::string too_long(dos_name_limit - 4, 'n');
  too_long += ".txt";
  EXPECT_EQ(dos_find_program(too_long.c_str(), buffer, sizeof buffer, record_and_deny, false),
            nullptr);
  EXPECT_TRUE(asked.empty());
  char small[8];
  std::memset(small, '#', sizeof small);
  EXPECT_EQ(dos_find_program("ABCD.TXT", small, 8, accept_all, false), nullptr);
  EXPECT_EQ(small[7], '#');
  EXPECT_STREQ(dos_find_program("ABC.TXT", small, 8, accept_all, false), "ABC.TXT");
}

TEST(DosSeparators, SlashesAndTheDriveColon) {
  for (char c : {'\\', '/'}) {
    EXPECT_TRUE(dos_is_slash(c)) << c;
    EXPECT_TRUE(dos_is_separator(c)) << c;
  }
  EXPECT_FALSE(dos_is_slash(':'));
  EXPECT_TRUE(dos_is_separator(':'));
  for (char c : {'.', ' ', 'a', '\0', '|', '"'}) EXPECT_FALSE(dos_is_separator(c)) << c;
  EXPECT_TRUE(dos_is_separator(u'\\'));
  EXPECT_FALSE(dos_is_separator(u'\u2215'));  // a division slash is a letter here
}

TEST(DosLastComponent, AfterTheLastSeparator) {
  struct component_case {
    const char* name;
    const char* expected;
  };
  const component_case cases[] = {
      {"NOTES.TXT", "NOTES.TXT"}, {"C:\\DIR\\NOTES.TXT", "NOTES.TXT"},
      {"C:NOTES", "NOTES"},       {"dir/sub\\x", "x"},
      {"DIR\\", ""},             {"C:", ""},
      {"", ""},                   {"a.b:c", "c"},
  };
  for (const component_case& c : cases)
    EXPECT_STREQ(dos_last_component(c.name), c.expected) << '"' << c.name << '"';
  const char16_t wide[] = u"C:\\D/\u00e9.EXE";
  EXPECT_EQ(dos_last_component(wide), wide + 5);
}

TEST(DosFold, AsciiLettersOnly) {
  EXPECT_EQ(dos_fold('A'), 'a');
  EXPECT_EQ(dos_fold('Z'), 'z');
  EXPECT_EQ(dos_fold('a'), 'a');
  for (char c : {'@', '[', '`', '{', '1', '\\', '\xC9'}) EXPECT_EQ(dos_fold(c), c) << int(c);
  EXPECT_EQ(dos_fold(u'Q'), u'q');
  EXPECT_EQ(dos_fold(u'\u00C9'), u'\u00C9');  // only ASCII folds
}

TEST(DosIsLetter, AsciiLettersOfEitherCase) {
  for (char c : {'a', 'z', 'A', 'Z', 'm'}) EXPECT_TRUE(dos_is_letter(c)) << c;
  for (char c : {'@', '[', '`', '{', '0', ':', '\xC4'}) EXPECT_FALSE(dos_is_letter(c)) << int(c);
  EXPECT_TRUE(dos_is_letter(u'C'));
  EXPECT_FALSE(dos_is_letter(u'\u00C4'));
}

TEST(DosSameName, EqualButForAsciiCase) {
  struct pair_case {
    const char* a;
    const char* b;
    bool expected;
  };
  const pair_case cases[] = {
      {"NOTES.TXT", "notes.txt", true}, {"", "", true},       {"a", "A", true},
      {"NOTES", "NOTES.TXT", false},    {"NOTES.TXT", "NOTES", false},
      {"A", "", false},                 {"", "A", false},     {"\xC9", "\xE9", false},
      {"[", "{", false},                {"@", "`", false},
  };
  for (const pair_case& c : cases)
    EXPECT_EQ(dos_same_name(c.a, c.b), c.expected) << '"' << c.a << "\" \"" << c.b << '"';
}

TEST(DosHasWildcard, StarOrQuestionMarkAnywhere) {
  const name_case cases[] = {
      {"*", true},      {"?", true},          {"A*.TXT", true}, {"DIR\\?.C", true},
      {"C:\\*\\X", true}, {"NOTES.TXT", false}, {"", false},      {"[a]", false},
  };
  for (const name_case& c : cases)
    EXPECT_EQ(dos_has_wildcard(c.name), c.expected) << '"' << c.name << '"';
}

TEST(DosTrailingDotsAndBlanks, DroppedDownToTheFloor) {
  struct trim_case {
    const char* text;
    size_t floor;
    size_t expected;
  };
  const trim_case cases[] = {
      {"NOTES.TXT", 0, 9},  {"NOTES.TXT.", 0, 9}, {"NOTES.TXT. . ", 0, 9},
      {"tool .", 0, 4},     {"...", 0, 0},        {" ", 0, 0},
      {"", 0, 0},           {"C:\\..", 3, 3},      {"dir\\. ", 4, 4},
      {"a.\t", 0, 3},       // a tab is no blank
  };
  for (const trim_case& c : cases)
    EXPECT_EQ(dos_without_trailing_dots_and_blanks(c.text, c.floor, strlen(c.text)), c.expected)
        << '"' << c.text << "\" from " << c.floor;
  // Only the first length bytes are looked at.
  EXPECT_EQ(dos_without_trailing_dots_and_blanks("AB. CD", 0, 4), 2u);
}

TEST(DosLongEntryName, NoTrailingDotsBlanksOrBackslashes) {
  struct entry_case {
    const char* canonical;
    const char* expected;
  };
  const entry_case cases[] = {
      {"C:\\NOTES.TXT", "C:\\NOTES.TXT"},
      {"C:\\NOTES.TXT.", "C:\\NOTES.TXT"},
      {"C:\\NOTES.TXT . ", "C:\\NOTES.TXT"},
      {"C:\\DIR\\", "C:\\DIR"},
      {"C:\\DIR. \\ .\\", "C:\\DIR"},
      {"C:\\", "C:\\"},  // a root keeps its backslash
      {"C:\\. .", "C:\\"},
      {"C:\\\\", "C:\\"},
      {"C:\\A.B\\C", "C:\\A.B\\C"},
  };
  for (const entry_case& c : cases) {
    char name[64];
    strcpy(name, c.canonical);
    dos_long_entry_name(name);
    EXPECT_STREQ(name, c.expected) << '"' << c.canonical << '"';
  }
}

TEST(Dos83, TheEntryBearsTheShortNameAsked) {
  struct short_case {
    const char* asked;
    const char* found;
    bool expected;
  };
  const short_case cases[] = {
      {"NOTES.TXT", "NOTES.TXT", true},
      {"notes.txt", "NOTES.TXT", true},
      {"LONGNAME12.TXT", "LONGNAME.TXT", true},  // the base cut to 8
      {"NOTES.TEXT", "NOTES.TEX", true},         // the extension to 3
      {"NOTES.", "NOTES", true},                 // a bare dot goes
      {"NOTES", "NOTES", true},
      {"TOOL.EXE .EXE", "TOOL.EXE", true},       // a blank ends the name
      {"TOOL EXE", "TOOL", true},
      {"A.B.C", "A.B", false},                   // a second dot makes none
      {"A.B.", "A.B", false},
      {"NOTES.TXT", "NOTES.TX", false},
      {"NOTES", "NOTES.TXT", false},
      {"NOTE", "NOTES", false},
      {".", "", true},
  };
  for (const short_case& c : cases)
    EXPECT_EQ(dos_is_8_3_of(c.asked, c.found), c.expected)
        << '"' << c.asked << "\" as \"" << c.found << '"';
}

}  // namespace
