// SPDX-License-Identifier: MIT
// The Windows program's own answers, run under wine against files made here:
// executability by extension, one owner for every file, no links, identity by
// volume and file index, drive letters and both slashes, the bracket form
// under "[.exe", UTF-8 words and a UTF-16 command line, and the names
// peculiar to the DOS family: devices, the empty and the blank name, long
// paths, trailing dots and blanks, and named pipes, whose server must never
// see a status test; and, by wine's file trace, that only -ef opens a file.
//
// The program is WINDOWS_PROGRAM_DIR/test.exe unless TEST_PROGRAM names
// another; the emulator is TEST_EMULATOR or the wine found at configure time.
// The wine prefix and its server come from the environment (see
// wine_tests.cmake).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "../command_words_cases.h"
#include "foreign_host.h"
#include "spawn.h"

namespace {

std::string from_env(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0' ? value : fallback;
}

const std::string program = from_env("TEST_PROGRAM", WINDOWS_PROGRAM_DIR "/test.exe");
const std::string program_dir = program.substr(0, program.find_last_of('/'));
const std::string pipe_server = WINDOWS_HELPER_DIR "/pipe_server.exe";
const std::string run_wide = WINDOWS_HELPER_DIR "/run_wide.exe";
const foreign_host wine = {host_kind::wine, from_env("TEST_EMULATOR", TEST_WINE_PATH), ""};

std::string repeat(const std::string& text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

void replace_all(std::string* text, const std::string& from, const std::string& to) {
  for (size_t at = text->find(from); at != std::string::npos; at = text->find(from, at + to.size()))
    text->replace(at, from.size(), to);
}

spawn_result run_windows(const std::string& path, const std::vector<std::string>& words,
                         const spawn_options& options = {}) {
  std::vector<std::string> argv = {"test"};  // wine passes the path instead
  argv.insert(argv.end(), words.begin(), words.end());
  const foreign_command command = foreign_start(wine, path, argv);
  return spawn_program(command.path, command.argv, options);
}

void write_file(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
  ASSERT_TRUE(out.good()) << path;
}

void copy_file(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary);
  out << in.rdbuf();
  ASSERT_TRUE(in.good() && out.good()) << from << " -> " << to;
}

void set_mtime(const std::string& path, time_t seconds) {
  timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// One row: the words after the program name, and the status they must give,
// with nothing printed.
struct answer {
  std::vector<std::string> words;
  int status;
};

class Windows : public ::testing::Test {
 protected:
  static std::string root;      // the fixture directory, also the current one
  static std::string long_dir;  // a directory whose path is over 300 characters
  static std::string saved_directory;

  static void SetUpTestSuite() {
    char name[] = "/tmp/twin.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root = name;
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    saved_directory = here;
    auto at = [](const std::string& leaf) { return root + "/" + leaf; };

    for (const char* leaf : {"tool.exe", "SCRIPT.BAT", "plain", "日本.txt", "empty-name/.exe",
                             "empty-name/.bat"}) {
      if (std::strchr(leaf, '/') != nullptr) mkdir(at("empty-name").c_str(), 0755);
      write_file(at(leaf), "x");
    }
    write_file(at("notes.txt"), "notes");
    write_file(at("a"), "a");
    write_file(at("b"), "b");
    write_file(at("empty"), "");
    write_file(at("ro"), "r");
    ASSERT_EQ(chmod(at("ro").c_str(), 0444), 0);
    ASSERT_EQ(link(at("a").c_str(), at("a-link").c_str()), 0);
    ASSERT_EQ(symlink("a", at("sym").c_str()), 0);
    for (const char* dir : {"dir", "dir.exe", "d.com", "sub", "br["})
      ASSERT_EQ(mkdir(at(dir).c_str(), 0755), 0) << dir;
    write_file(at("sub/a"), "a");
    for (const char* leaf : {"old", "new", "ancient"}) write_file(at(leaf), "");
    set_mtime(at("old"), 978307200);     // 2001-01-01
    set_mtime(at("new"), 1893456000);    // 2030-01-01
    set_mtime(at("ancient"), -302659200);  // 1960-05-30
    for (const char* copy : {"[.exe", "[.EXE", "x[.exe", "[[.exe", "br[/test.exe"})
      copy_file(program, at(copy));

    // -x counts UTF-16 units: 111 characters in 331 bytes, and names of 259
    // and 260 units whose characters take three bytes each.
    const std::string wide_a = repeat("長", 55), wide_b = repeat("実", 55);
    ASSERT_EQ(mkdir(at(wide_a).c_str(), 0755), 0);
    write_file(at(wide_a + "/" + wide_b + ".exe"), "x");
    std::string deep;
    for (int i = 0; i < 3; ++i) {
      deep += repeat("長", 80) + "/";
      ASSERT_EQ(mkdir(at(deep).c_str(), 0755), 0);
    }
    write_file(at(deep + repeat("実", 16) + ".exe"), "x");
    write_file(at(deep + repeat("実", 17) + ".exe"), "x");
    write_file(at("traced.exe"), "traced");

    long_dir = root;
    for (int i = 0; i < 6; ++i) {
      long_dir += "/" + std::string(50, static_cast<char>('p' + i));
      ASSERT_EQ(mkdir(long_dir.c_str(), 0755), 0);
    }
    write_file(long_dir + "/long.exe", "x");

    ASSERT_EQ(chdir(root.c_str()), 0);
  }

  static void TearDownTestSuite() {
    EXPECT_EQ(chdir(saved_directory.c_str()), 0);
    nftw(
        root.c_str(),
        [](const char* path, const struct stat*, int, FTW*) { return remove(path); }, 16,
        FTW_DEPTH | FTW_PHYS);
  }

  // "{dir}" is the fixture directory as the program names it (Z:\...),
  // "{mixed}" the same with slashes, "{long}" the long directory, "{rel}" the
  // long directory relative to the fixture, "{exe}" the program.
  static std::vector<std::string> expand(std::vector<std::string> words) {
    std::string relative = long_dir.substr(root.size() + 1);
    for (std::string& w : words) {
      replace_all(&w, "{dir}", wine_name(root));
      replace_all(&w, "{mixed}", "Z:" + root);
      replace_all(&w, "{long}", wine_name(long_dir));
      replace_all(&w, "{rel}", wine_name(relative).substr(2));
      replace_all(&w, "{exe}", wine_name(program));
    }
    return words;
  }

  static void check(const std::vector<answer>& rows) {
    for (const answer& row : rows) {
      std::vector<std::string> words = expand(row.words);
      SCOPED_TRACE(describe(words));
      spawn_result r = run_windows(program, words);
      EXPECT_EQ(r.status, row.status);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, "");
    }
  }
};

std::string Windows::root;
std::string Windows::long_dir;
std::string Windows::saved_directory;

// A directory, or a name with an executable extension; a command name may
// leave the extension out.
TEST_F(Windows, ExecutableByExtension) {
  check({
      {{"-x", "tool"}, 0},
      {{"-x", "tool.exe"}, 0},
      {{"-x", "TOOL"}, 0},
      {{"-x", "script"}, 0},  // SCRIPT.BAT
      {{"-x", "Script.Bat"}, 0},
      {{"-x", "notes.txt"}, 1},  // exists, but no executable extension
      {{"-x", "notes"}, 1},
      {{"-x", "plain"}, 1},
      {{"-x", "dir"}, 0},
      {{"-x", "dir.exe"}, 0},
      {{"-x", "d"}, 1},  // d.com is a directory: never the lookup's answer
      {{"-x", "missing"}, 1},
      {{"-x", "{dir}\\tool"}, 0},
      {{"-x", "{mixed}/tool"}, 0},
      {{"-x", "sub\\..\\tool"}, 0},
  });
}

TEST_F(Windows, OneOwnerNoLinksNoModeBits) {
  check({
      {{"-O", "a"}, 0},
      {{"-G", "a"}, 0},
      {{"-O", "dir"}, 0},
      {{"-G", "ro"}, 0},
      {{"-O", "missing"}, 1},
      {{"-G", "missing"}, 1},
      {{"-u", "a"}, 1},
      {{"-g", "a"}, 1},
      {{"-k", "a"}, 1},
      {{"-k", "dir"}, 1},
      {{"-S", "a"}, 1},
      {{"-L", "sym"}, 1},
      {{"-h", "sym"}, 1},
      {{"-e", "sym"}, 0},
      {{"-f", "sym"}, 0},
  });
}

// The volume and the file index: hard links are the same file, two files on
// one drive are not.
TEST_F(Windows, IdentityByVolumeAndFileIndex) {
  check({
      {{"a", "-ef", "a"}, 0},
      {{"a", "-ef", "a-link"}, 0},
      {{"a", "-ef", "b"}, 1},
      {{"a", "-ef", "sub/a"}, 1},
      {{"a", "-ef", "{dir}\\a"}, 0},
      {{"a", "-ef", "A"}, 0},
      {{"dir", "-ef", "dir\\"}, 0},
      {{"dir", "-ef", "sub"}, 1},
      {{"a", "-ef", "missing"}, 1},
      {{"missing", "-ef", "missing"}, 1},
  });
}

TEST_F(Windows, DriveLettersAndEitherSlash) {
  check({
      {{"-d", "C:\\windows"}, 0},
      {{"-d", "c:/WINDOWS"}, 0},
      {{"-d", "C:"}, 0},
      {{"-d", "Z:\\"}, 0},
      {{"-f", "{dir}\\a"}, 0},
      {{"-f", "{mixed}/a"}, 0},
      {{"-f", "{mixed}\\sub/a"}, 0},
      {{"-f", "dir\\..\\a"}, 0},
      {{"-d", "dir\\"}, 0},
      {{"-f", "dir"}, 1},
      {{"-e", "Q:\\surely\\not\\there"}, 1},
  });
}

TEST_F(Windows, AccessSizeAndTimes) {
  check({
      {{"-r", "ro"}, 0},
      {{"-w", "ro"}, 1},
      {{"-w", "a"}, 0},
      {{"-w", "dir"}, 0},
      {{"-r", "missing"}, 1},
      {{"-s", "a"}, 0},
      {{"-s", "empty"}, 1},
      {{"-e", "empty"}, 0},
      {{"new", "-nt", "old"}, 0},
      {{"old", "-nt", "new"}, 1},
      {{"old", "-ot", "new"}, 0},
      {{"ancient", "-ot", "old"}, 0},
      {{"-t", "1"}, 1},  // standard output is a pipe here
      {{"-t", "0"}, 1},  // standard input is /dev/null: a device, no console
      {{"-t", "7"}, 1},  // not open
  });
}

// On a terminal, wine gives the program a console: -t is true there, and the
// console's device names exist.
TEST_F(Windows, TerminalIsAConsole) {
  int master, slave;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  spawn_options options;
  options.stdin_fd = slave;
  options.stdout_fd = slave;
  options.stderr_fd = slave;
  const answer rows[] = {
      {{"-t", "1"}, 0},       {{"-t"}, 0},           {{"-e", "CON"}, 0},
      {{"-c", "conout$"}, 0}, {{"-r", "CONIN$"}, 0}, {{"-f", "CON"}, 1},
      {{"-x", "CON"}, 1},
      // Integers no descriptor can have: false, and still the operand.
      {{"-t", "4294967297"}, 1}, {{"-t", "4294967296"}, 1}, {{"-t", "-4294967295"}, 1},
      {{"-t", "2147483648"}, 1}, {{"-t", "0001"}, 0},        {{"-t", "4294967297", "-o", "x"}, 0},
  };
  for (const answer& row : rows) {
    SCOPED_TRACE(describe(row.words));
    EXPECT_EQ(run_windows(program, row.words, options).status, row.status);
  }
  close(master);
  close(slave);
}

// Words arrive as written (no wildcard expansion) and as UTF-8 bytes, as on a
// POSIX host: no character is lost to a legacy code page.
TEST_F(Windows, WordsAsWrittenInUtf8) {
  check({
      {{"*", "=", "*"}, 0},
      {{"*.txt", "=", "*.txt"}, 0},
      {{"-e", "*"}, 1},
      {{"-e", "?"}, 1},
      {{"日", "=", "本"}, 1},
      {{"é", "=", "é"}, 0},
      {{"é", "=", "e\xcc\x81"}, 1},  // bytes, not characters
      {{"-l", "é", "-eq", "2"}, 0},
      {{"-f", "日本.txt"}, 0},
      {{"-f", "日本.tx"}, 1},
  });
  spawn_result r = run_windows(program, {"(", "é", "ü"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, expand({"{exe}: ')' expected, found ü\n"})[0]);
}

// The last component of the name, without ".exe" in any letter case, is "[".
// Messages show the name as wine passes it: the full DOS path.
TEST_F(Windows, BracketForm) {
  struct bracket_case {
    std::string file;  // in the fixture directory
    std::vector<std::string> words;
    int status;
    std::string err;
  };
  const bracket_case cases[] = {
      {"[.exe", {"-e", "a", "]"}, 0, ""},
      {"[.EXE", {"-e", "missing", "]"}, 1, ""},
      {"[.exe", {"-e", "a"}, 1, "{dir}\\[.exe: missing `]'\n"},
      {"[.exe", {"x"}, 1, ""},
      {"x[.exe", {"-e", "a"}, 0, ""},
      {"[[.exe", {"-e", "a"}, 0, ""},
      {"br[/test.exe", {"-e", "a"}, 0, ""},
  };
  for (const bracket_case& c : cases) {
    SCOPED_TRACE(c.file + " " + describe(c.words));
    spawn_result r = run_windows(root + "/" + c.file, c.words);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, expand({c.err})[0]);
  }
  spawn_result help = run_windows(root + "/[.EXE", {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.substr(0, help.out.find('\n') + 1),
            expand({"Usage: {dir}\\[.EXE EXPRESSION\n"})[0]);
  spawn_result version = run_windows(program, {"--version"});
  spawn_result bracket_version = run_windows(root + "/[.exe", {"--version", "]"});
  EXPECT_EQ(bracket_version.status, 0);
  EXPECT_EQ(bracket_version.out, version.out);
  EXPECT_NE(version.out, "");
}

// Every DOS device name, in every spelling that Windows still takes as the
// device, is a character device and nothing else: never a file, a directory
// or a program, and never readable or writable where it does not exist.
TEST_F(Windows, DeviceNames) {
  // NUL exists everywhere.
  const char* const nul_names[] = {"NUL",     "nul",        "Nul.txt", "{dir}\\nul",
                                   "C:\\no\\where\\NUL.dat", "nul:", "\\\\.\\NUL",
                                   "//./nul"};
  // The rest exist or not as the system defines them; the tests here run
  // without a console, so the console's names do not.
  const char* const other_names[] = {"CON",  "con.txt",   "CONIN$", "CONOUT$",     "AUX",
                                     "PRN",  "COM1",      "com9",   "LPT1",        "lpt9.log",
                                     "{dir}\\aux", "\\\\.\\COM1", "\\\\.\\CON", "\\\\.\\COM99"};
  std::vector<answer> rows;
  for (const char* n : nul_names) {
    for (const char* yes : {"-e", "-c", "-r", "-w"}) rows.push_back({{yes, n}, 0});
    for (const char* no : {"-f", "-d", "-s", "-x", "-p", "-b"}) rows.push_back({{no, n}, 1});
  }
  for (const char* n : other_names) {
    for (const char* no : {"-f", "-d", "-s", "-x", "-p", "-b"}) rows.push_back({{no, n}, 1});
    rows.push_back({{"-r", n, "-a", "!", "-e", n}, 1});
    rows.push_back({{"-w", n, "-a", "!", "-e", n}, 1});
    rows.push_back({{"-e", n, "-a", "!", "-c", n}, 1});
  }
  for (const char* console : {"CON", "CONIN$", "conout$"}) rows.push_back({{"-e", console}, 1});
  // One object only where Windows resolves both names to it.
  rows.push_back({{"NUL", "-ef", "nul"}, 0});
  rows.push_back({{"NUL", "-ef", "\\\\.\\NUL"}, 0});
  rows.push_back({{"NUL", "-ef", "{dir}\\nul.txt"}, 0});
  rows.push_back({{"NUL", "-ef", "CON"}, 1});
  rows.push_back({{"NUL", "-ef", "a"}, 1});
  rows.push_back({{"a", "-ef", "NUL"}, 1});
  check(rows);
}

// The empty name is no file, for the lookup too: ".exe" and ".bat" beside it
// are other files' names.
TEST_F(Windows, EmptyNameBesideDotExe) {
  ASSERT_EQ(chdir((root + "/empty-name").c_str()), 0);
  check({
      {{"-x", ""}, 1},
      {{"-e", ""}, 1},
      {{"-f", ""}, 1},
      {{"-r", ""}, 1},
      {{"-w", ""}, 1},
      {{"-x", ".exe"}, 0},  // the file is there
      {{"-e", ".bat"}, 0},
  });
  ASSERT_EQ(chdir(root.c_str()), 0);
}

// Any length Windows can open, with or without "\\?\"; the lookup still
// tries no name of 260 characters or more.
TEST_F(Windows, PathsLongerThan300Characters) {
  ASSERT_GT(wine_name(long_dir).size(), 300u);
  check({
      {{"-e", "{long}\\long.exe"}, 0},
      {{"-f", "{long}\\long.exe"}, 0},
      {{"-s", "{long}\\long.exe"}, 0},
      {{"-x", "{long}\\long.exe"}, 0},
      {{"-r", "{long}\\long.exe"}, 0},
      {{"-w", "{long}\\long.exe"}, 0},
      {{"-d", "{long}"}, 0},
      {{"-e", "{long}\\missing"}, 1},
      {{"-x", "{long}\\long"}, 1},  // a lookup of a name that long
      {{"-e", "\\\\?\\{long}\\long.exe"}, 0},
      {{"-f", "\\\\?\\{long}\\long.exe"}, 0},
      {{"-s", "\\\\?\\{long}\\long.exe"}, 0},
      {{"-x", "\\\\?\\{long}\\long.exe"}, 0},
      {{"-d", "\\\\?\\{long}"}, 0},
      {{"-f", "{rel}\\long.exe"}, 0},
      {{"-f", "{mixed}/" + long_dir.substr(root.size() + 1) + "/long.exe"}, 0},
      {{"{long}\\long.exe", "-ef", "\\\\?\\{long}\\long.exe"}, 0},
      {{"{long}\\long.exe", "-ef", "{rel}\\long.exe"}, 0},
      {{"{long}\\long.exe", "-ef", "tool.exe"}, 1},
      {{"{long}\\long.exe", "-nt", "old"}, 0},
  });
}

// Windows drops trailing dots and blanks of the last component: the name
// then denotes that file for every test, -x included.
TEST_F(Windows, TrailingDotAndBlank) {
  check({
      {{"-e", "tool.exe."}, 0},
      {{"-e", "tool.exe "}, 0},
      {{"-x", "tool.exe."}, 0},
      {{"-x", "tool.exe "}, 0},
      {{"-x", "tool.exe. ."}, 0},
      {{"-x", "{dir}\\tool.exe."}, 0},
      {{"tool.exe", "-ef", "tool.exe "}, 0},
      {{"tool.exe", "-ef", "tool.exe."}, 0},
      {{"-e", "notes.txt."}, 0},
      {{"-x", "notes.txt."}, 1},
      {{"-x", "dir."}, 0},
      {{"-x", "missing.exe."}, 1},
      // Dropped before the extensions are tried: "tool." and "tool " are
      // "tool", which tool.exe answers.
      {{"-x", "tool "}, 0},
      {{"-x", "tool."}, 0},
      {{"-x", "TOOL . ."}, 0},
      {{"-x", "script "}, 0},
      {{"-x", "{dir}\\tool. "}, 0},
      {{"-x", "notes."}, 1},
      {{"-x", "missing "}, 1},
      {{"-x", "sub\\.."}, 0},  // a directory: ".." names no program
  });
}

// The lookup's limit of 259 characters counts UTF-16 units, as Windows does,
// not the bytes the program carries them in (three per character here).
TEST_F(Windows, ExecutableLookupCountsUtf16Units) {
  const std::string deep = repeat(repeat("長", 80) + "\\", 3);
  check({
      {{"-x", repeat("長", 55) + "\\" + repeat("実", 55)}, 0},  // 111 units, 331 bytes
      {{"-x", deep + repeat("実", 16)}, 0},                      // 259 units
      {{"-x", deep + repeat("実", 17)}, 1},                      // 260: not looked up
      {{"-x", deep + repeat("実", 17) + ".exe"}, 0},             // but it is there
  });
}

// An all-blank name resolves to nothing (wine's GetFullPathNameW fails for it
// without an error code): it is no file, whatever name was asked before it.
TEST_F(Windows, BlankNameIsNoFile) {
  check({
      {{"-e", " "}, 1},
      {{"-e", "a", "-a", "-e", " "}, 1},
      {{"a", "-ef", " "}, 1},
      {{"-d", "dir", "-a", "-d", "  "}, 1},
      {{"-x", "tool.exe", "-a", "-x", " "}, 1},
      {{"-e", "NUL", "-a", "-c", " "}, 1},
      {{"-t", "1", "-a", "-e", " "}, 1},  // standard output is a pipe
      {{"-t", "1", "-o", "-f", "   "}, 1},
  });
}

// No time is known for a device, which is never opened: -nt and -ot are false
// on either side, as for a file that cannot be examined.
TEST_F(Windows, DevicesHaveNoTime) {
  check({
      {{"-e", "\\\\.\\C:"}, 0},
      {{"a", "-nt", "NUL"}, 1},
      {{"NUL", "-ot", "a"}, 1},
      {{"NUL", "-nt", "ancient"}, 1},
      {{"ancient", "-ot", "NUL"}, 1},
      {{"a", "-nt", "\\\\.\\C:"}, 1},
      {{"\\\\.\\C:", "-ot", "a"}, 1},
      {{"a", "-nt", "ancient"}, 0},
  });
}

// Words the narrow C library turned into U+FFFD: started with a UTF-16
// command line, each unpaired surrogate reaches the program as its own three
// bytes, and valid UTF-16 as its UTF-8. ("\\uXXXX" is a UTF-16 unit for the
// helper that starts the program.) Wine cannot create a file whose name
// holds one, so naming such a file is not tried here.
TEST_F(Windows, WideCommandLineKeepsUnpairedSurrogates) {
  struct wide_case {
    std::vector<std::string> words;
    int status;
    std::string err;
  };
  const wide_case cases[] = {
      {{"\\ud800", "=", "\\udc00"}, 1, ""},
      {{"\\ud800", "=", "\\ufffd"}, 1, ""},
      {{"\\ud800", "=", "\\ud800"}, 0, ""},
      {{"-l", "\\udfff", "-eq", "3"}, 0, ""},
      {{"\\ud800\\udc00", "!=", "\\ud800"}, 0, ""},
      {{"-f", "\\u65e5\\u672c.txt"}, 0, ""},  // 日本.txt
      {{"(", "x", "\\ud800"}, 1, "{exe}: ')' expected, found \xed\xa0\x80\n"},
      {{"(", "x", "\\u9577"}, 1, "{exe}: ')' expected, found \xe9\x95\xb7\n"},
      {{"(", "x", "\\ud834\\udd1e"}, 1, "{exe}: ')' expected, found \xf0\x9d\x84\x9e\n"},
  };
  for (const wide_case& c : cases) {
    SCOPED_TRACE(describe(c.words));
    std::vector<std::string> words = {wine_name(program)};
    words.insert(words.end(), c.words.begin(), c.words.end());
    spawn_result r = run_windows(run_wide, words);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, expand({c.err})[0]);
  }
}

// Quotes and the backslashes before them: the start-up reads the command
// line as the MS-DOS program's does (the same rows run under dosbox).
TEST_F(Windows, CommandLineQuotesAndBackslashes) {
  for (const command_words_case& c : command_words_cases) {
    SCOPED_TRACE(command_words_line(c));
    spawn_result r = run_windows(run_wide, {"--line", wine_name(program), command_words_line(c)});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
  }
}

// Opening a file wakes scanners and filters, and opening a pipe is seen by
// its server: wine's file trace shows that no query but -ef opens the file it
// is asked about. -ef must, and shows that the trace would tell.
TEST_F(Windows, OnlySameFileOpensTheFile) {
  const char* saved = std::getenv("WINEDEBUG");
  std::string saved_value = saved != nullptr ? saved : "";
  ASSERT_EQ(setenv("WINEDEBUG", "trace+file", 1), 0);
  auto opens = [](const std::vector<std::string>& words, int status) {
    spawn_result r = run_windows(program, words);
    EXPECT_EQ(r.status, status);
    int count = 0;
    size_t start = 0;
    while (start < r.err.size()) {
      size_t end = r.err.find('\n', start);
      if (end == std::string::npos) end = r.err.size();
      std::string line = r.err.substr(start, end - start);
      if ((line.find(":CreateFileW ") != std::string::npos ||
           line.find(":NtCreateFile ") != std::string::npos ||
           line.find(":NtOpenFile ") != std::string::npos) &&
          line.find("traced") != std::string::npos)
        ++count;
      start = end + 1;
    }
    return count;
  };
  const answer queries[] = {
      {{"-e", "traced.exe"}, 0}, {{"-f", "traced.exe"}, 0}, {{"-d", "traced.exe"}, 1},
      {{"-r", "traced.exe"}, 0}, {{"-w", "traced.exe"}, 0}, {{"-s", "traced.exe"}, 0},
      {{"-x", "traced.exe"}, 0}, {{"-x", "traced"}, 0},     {{"-O", "traced.exe"}, 0},
      {{"-G", "traced.exe"}, 0}, {{"-c", "traced.exe"}, 1}, {{"-L", "traced.exe"}, 1},
      {{"traced.exe", "-nt", "ancient"}, 0}, {{"traced.exe", "-ot", "ancient"}, 1},
      {{"ancient", "-ot", "traced.exe"}, 0},
  };
  for (const answer& q : queries) {
    SCOPED_TRACE(describe(q.words));
    EXPECT_EQ(opens(q.words, q.status), 0);
  }
  EXPECT_GT(opens({"traced.exe", "-ef", "traced.exe"}, 0), 0);
  if (saved != nullptr) setenv("WINEDEBUG", saved_value.c_str(), 1);
  else unsetenv("WINEDEBUG");
}

// A Windows program started in the background with its standard output read
// here.
struct background {
  pid_t pid = -1;
  int out = -1;
  std::string text;

  // Reads until text ends with want or the time is up; true when it does.
  bool read_until(const std::string& want, int milliseconds) {
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    while (text.size() < want.size() || text.compare(text.size() - want.size(), want.size(), want) != 0) {
      timespec now;
      clock_gettime(CLOCK_MONOTONIC, &now);
      long spent = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
      if (spent >= milliseconds) return false;
      pollfd p = {out, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(milliseconds - spent)) <= 0) continue;
      char buffer[256];
      ssize_t n = read(out, buffer, sizeof buffer);
      if (n <= 0) return false;
      text.append(buffer, static_cast<size_t>(n));
    }
    return true;
  }

  void end() {
    if (pid > 0) {
      int status;
      if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
      }
    }
    if (out >= 0) close(out);
    pid = -1;
    out = -1;
  }
};

background start_windows(const std::string& path, const std::vector<std::string>& words) {
  background b;
  int ends[2];
  if (pipe(ends) != 0) return b;
  std::vector<std::string> argv = {"test"};
  argv.insert(argv.end(), words.begin(), words.end());
  argv = foreign_start(wine, path, argv).argv;
  std::vector<char*> pointers;
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  b.pid = fork();
  if (b.pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(ends[1], 1);
    dup2(null, 2);
    close_range(3, ~0u, 0);
    execv(pointers[0], pointers.data());
    _exit(127);
  }
  close(ends[1]);
  b.out = ends[0];
  return b;
}

// The server of a one-instance pipe waits for its client; no status, access
// or lookup test may be that client. The control client at the end shows that
// a real client is noticed.
TEST_F(Windows, NamedPipeServerSeesNoClient) {
  std::string name = "test-pipe-" + std::to_string(getpid());
  background server = start_windows(pipe_server, {name});
  ASSERT_TRUE(server.read_until("ready\n", 60000)) << server.text;

  std::vector<answer> rows;
  const std::string spellings[] = {"\\\\.\\pipe\\" + name, "//./pipe/" + name,
                                   "\\\\.\\PIPE\\" + name, "\\\\?\\pipe\\" + name};
  for (const std::string& n : spellings) {
    for (const char* yes : {"-e", "-p", "-r", "-w"}) rows.push_back({{yes, n}, 0});
    for (const char* no : {"-f", "-d", "-c", "-s", "-x"}) rows.push_back({{no, n}, 1});
    rows.push_back({{n, "-ef", n}, 1});
    rows.push_back({{n, "-nt", "old"}, 1});  // no time is known for a pipe
    rows.push_back({{n, "-nt", "ancient"}, 1});
    rows.push_back({{"ancient", "-ot", n}, 1});
  }
  for (const char* no : {"-e", "-p", "-r"}) rows.push_back({{no, "\\\\.\\pipe\\" + name + "-not"}, 1});
  check(rows);

  EXPECT_FALSE(server.read_until("ready\nclient ", 500)) << server.text;
  spawn_options quiet;
  EXPECT_EQ(run_windows(pipe_server, {"--client", name}, quiet).status, 0);
  EXPECT_TRUE(server.read_until("control\n", 30000));
  EXPECT_EQ(server.text, "ready\nclient control\n");
  server.end();
}

}  // namespace
