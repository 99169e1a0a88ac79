// SPDX-License-Identifier: MIT
// The examples of the manual page (EXAMPLES) and of the README (Usage), read
// out of the documents themselves and run against the built program. Every
// example line that calls "test" or "[" has its answers written down below,
// under fixed values of its variables; an example without answers, answers
// for an example no document shows, and an example whose answer changes all
// fail.
//
// No shell is involved: a shell would answer with its own built-in
// conditional. A line is split into words by the few quoting and expansion
// rules the examples use, and each call of test or [ is given to the program
// by its path as an argument vector.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "spawn.h"

namespace {

struct answer {
  int status;
  std::string err;  // the whole standard error
};

// One set of values for the variables of a line, and the answer of every
// call of test or [ the shell would make on that line, in order.
struct scenario {
  std::map<std::string, std::string> vars;
  std::vector<answer> answers;
};

using example_table = std::map<std::string, std::vector<scenario>>;

// The fixture, a small tree standing in for "/" and the current directory
// alike (see in_fixture).
//   etc/ etc/passwd home/user/.toolrc made/   a c a.conf defaults busy.lock
//   old.txt < new.txt and prog.o < prog.c < fresh.o (modification times)
const example_table readme_examples = {
    {"test -d /etc -a -r /etc/passwd && echo readable", {{{}, {{0, ""}}}}},
    {"[ \"$answer\" = yes ] || exit 1",
     {{{{"answer", "yes"}}, {{0, ""}}},
      {{{"answer", "no"}}, {{1, ""}}},
      {{{"answer", ""}}, {{1, ""}}}}},
    {"[ \"$count\" -ge 10 ] && echo \"ten or more\"",
     {{{{"count", "10"}}, {{0, ""}}},
      {{{"count", "9"}}, {{1, ""}}},
      {{{"count", ""}}, {{1, "[: integer expression expected before -ge\n"}}}}},
    {"[ -l \"$name\" -gt 8 ] && echo \"name longer than eight bytes\"",
     {{{{"name", "notes.txt"}}, {{0, ""}}},
      {{{"name", "notes.md"}}, {{1, ""}}}}},
    {"[ ! -e \"$lock\" ] || echo \"locked\"",
     {{{{"lock", "/idle.lock"}}, {{0, ""}}},
      {{{"lock", "/busy.lock"}}, {{1, ""}}}}},
    {"[ \\( -f a -o -f b \\) -a -s c ]", {{{}, {{0, ""}}}}},
    {"test new.txt -nt old.txt && make", {{{}, {{0, ""}}}}},
};

const example_table manual_examples = {
    {"if test -f \"$HOME/.toolrc\"; then . \"$HOME/.toolrc\"; fi",
     {{{{"HOME", "/home/user"}}, {{0, ""}}},
      {{{"HOME", "/home/guest"}}, {{1, ""}}}}},
    {"if [ -f \"$HOME/.toolrc\" ]; then . \"$HOME/.toolrc\"; fi",
     {{{{"HOME", "/home/user"}}, {{0, ""}}},
      {{{"HOME", "/home/guest"}}, {{1, ""}}}}},
    {"[ -d \"$dir\" ] || mkdir -p -- \"$dir\"",
     {{{{"dir", "made"}}, {{0, ""}}},
      {{{"dir", "new"}}, {{1, ""}}},
      {{{"dir", "a"}}, {{1, ""}}}}},
    {"if [ \"$#\" -ne 2 ]; then",
     {{{{"#", "2"}}, {{1, ""}}},
      {{{"#", "0"}}, {{0, ""}}},
      {{{"#", "3"}}, {{0, ""}}}}},
    {"if [ -n \"$answer\" ]; then echo \"answer: $answer\"; fi",
     {{{{"answer", "no"}}, {{0, ""}}},
      {{{"answer", ""}}, {{1, ""}}}}},
    // Words that would be operators on their own stay strings behind the x.
    {"if [ \"x$reply\" = \"xyes\" ]; then echo \"confirmed\"; fi",
     {{{{"reply", "yes"}}, {{0, ""}}},
      {{{"reply", "!"}}, {{1, ""}}},
      {{{"reply", "-n"}}, {{1, ""}}},
      {{{"reply", "="}}, {{1, ""}}}}},
    {"if [ ! -e \"$obj\" ] || [ \"$src\" -nt \"$obj\" ]; then cc -c -o \"$obj\" \"$src\"; fi",
     {{{{"src", "prog.c"}, {"obj", "prog.o"}}, {{1, ""}, {0, ""}}},
      {{{"src", "prog.c"}, {"obj", "fresh.o"}}, {{1, ""}, {1, ""}}},
      {{{"src", "prog.c"}, {"obj", "gone.o"}}, {{0, ""}}}}},
    {"if [ \\( -f a.conf -o -f b.conf \\) -a -r defaults ]; then ...", {{{}, {{0, ""}}}}},
    {"[ -z \"$n\" -o \"$n\" -gt 0 ]",
     {{{{"n", ""}}, {{1, "[: integer expression expected before -gt\n"}}},
      {{{"n", "5"}}, {{0, ""}}},
      {{{"n", "0"}}, {{1, ""}}}}},
    {"[ -z \"$n\" ] || [ \"$n\" -gt 0 ]",
     {{{{"n", ""}}, {{0, ""}}},
      {{{"n", "5"}}, {{1, ""}, {0, ""}}},
      {{{"n", "0"}}, {{1, ""}, {1, ""}}}}},
    {"[ -l \"$name\" -le 14 ] || echo \"name too long: $name\" >&2",
     {{{{"name", "notes.txt"}}, {{0, ""}}},
      {{{"name", "meeting-notes.txt"}}, {{1, ""}}}}},
    // Standard input is /dev/null here, no terminal.
    {"if [ -t 0 ]; then printf \"Continue? \"; read -r reply; fi", {{{}, {{1, ""}}}}},
};

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines of the first ```sh block after the "## Usage" heading.
std::vector<std::string> readme_example_lines(const std::string& text) {
  std::vector<std::string> found;
  bool in_section = false, in_block = false;
  for (const std::string& line : lines_of(text)) {
    if (line.compare(0, 3, "## ") == 0) {
      if (in_section) break;
      in_section = line == "## Usage";
    } else if (in_section && line.compare(0, 3, "```") == 0) {
      if (in_block) break;
      in_block = line == "```sh";
    } else if (in_block) {
      found.push_back(line);
    }
  }
  return found;
}

// A roff line as the reader sees it; a failure for an escape not known here.
std::string unescape_roff(const std::string& line) {
  static const std::pair<std::string, std::string> escapes[] = {
      {"\\-", "-"}, {"\\e", "\\"}, {"\\(dq", "\""}, {"\\(aq", "'"}, {"\\&", ""}};
  std::string text;
  for (size_t i = 0; i < line.size();) {
    if (line[i] != '\\') {
      text += line[i++];
      continue;
    }
    bool known = false;
    for (const auto& e : escapes) {
      if (line.compare(i, e.first.size(), e.first) == 0) {
        text += e.second;
        i += e.first.size();
        known = true;
        break;
      }
    }
    if (!known) {
      ADD_FAILURE() << "unknown roff escape in example: " << line;
      return text;
    }
  }
  return text;
}

// The lines between .nf and .fi in the EXAMPLES section.
std::vector<std::string> manual_example_lines(const std::string& text) {
  std::vector<std::string> found;
  bool in_section = false, in_block = false;
  for (const std::string& line : lines_of(text)) {
    if (line.compare(0, 4, ".SH ") == 0) {
      if (in_section) break;
      in_section = line == ".SH EXAMPLES";
    } else if (in_section && line == ".nf") {
      in_block = true;
    } else if (in_section && line == ".fi") {
      in_block = false;
    } else if (in_block) {
      found.push_back(unescape_roff(line));
    }
  }
  return found;
}

struct word {
  std::string text;
  bool quoted = false;             // any part was quoted or escaped
  bool unquoted_expansion = false; // a $ outside double quotes
  std::set<std::string> unbound;   // variables without a value
};

struct command {
  std::string before;  // the operator that precedes it: "", ";", "&&", "||", "|"
  std::vector<word> words;
  bool negated = false;  // preceded by the reserved word "!"
};

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '_';
}

// Expands the $ at line[i] into w; returns the index after it.
size_t expand(const std::string& line, size_t i, const std::map<std::string, std::string>& vars,
              word* w) {
  std::string name;
  size_t end = i + 1;
  if (end < line.size() && line[end] == '{') {
    size_t close = std::min(line.find('}', end), line.size());
    name = line.substr(end + 1, close - end - 1);
    end = close + 1;
  } else if (end < line.size() && !is_name_char(line[end])) {
    name = line.substr(end, 1);  // $# $? ...
    ++end;
  } else {
    while (end < line.size() && is_name_char(line[end])) name += line[end++];
  }
  auto found = vars.find(name);
  if (found == vars.end()) w->unbound.insert(name);
  else w->text += found->second;
  return end;
}

// Splits a line into simple commands the way a shell would, for the quoting
// the examples use: blanks, '...', "..." with $ expansions, backslash escapes,
// and the operators ; && || | &.
std::vector<command> split_commands(const std::string& line,
                                    const std::map<std::string, std::string>& vars) {
  std::vector<command> commands(1);
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    if (c == '#') break;
    if (c == ';' || c == '&' || c == '|') {
      std::string op(1, c);
      if (i + 1 < line.size() && line[i + 1] == c && c != ';') op += c;
      i += op.size();
      commands.push_back({op, {}, false});
      continue;
    }
    word w;
    while (i < line.size()) {
      c = line[i];
      if (c == ' ' || c == '\t' || c == ';' || c == '&' || c == '|') break;
      if (c == '\\' && i + 1 < line.size()) {
        w.text += line[i + 1];
        w.quoted = true;
        i += 2;
      } else if (c == '\'') {
        size_t close = std::min(line.find('\'', i + 1), line.size());
        w.text += line.substr(i + 1, close - i - 1);
        w.quoted = true;
        i = close + 1;
      } else if ((c == '>' || c == '<') && i + 1 < line.size() && line[i + 1] == '&') {
        w.text += line.substr(i, 2);  // >&2 is a redirection, not a background job
        i += 2;
      } else if (c == '"') {
        w.quoted = true;
        for (++i; i < line.size() && line[i] != '"';) {
          if (line[i] == '\\' && i + 1 < line.size() &&
              std::string("$\"\\`").find(line[i + 1]) != std::string::npos) {
            w.text += line[i + 1];
            i += 2;
          } else if (line[i] == '$') {
            i = expand(line, i, vars, &w);
          } else {
            w.text += line[i++];
          }
        }
        ++i;  // the closing quote
      } else if (c == '$') {
        w.unquoted_expansion = true;
        i = expand(line, i, vars, &w);
      } else {
        w.text += line[i++];
      }
    }
    commands.back().words.push_back(w);
  }
  // Reserved words in front of a command are not part of it.
  static const std::set<std::string> reserved = {"if", "then", "else", "elif", "fi",
                                                 "do", "done", "while", "until", "!"};
  for (command& cmd : commands) {
    while (!cmd.words.empty() && !cmd.words[0].quoted && reserved.count(cmd.words[0].text)) {
      if (cmd.words[0].text == "!") cmd.negated = !cmd.negated;
      cmd.words.erase(cmd.words.begin());
    }
  }
  return commands;
}

bool calls_program(const command& cmd) {
  return !cmd.words.empty() && !cmd.words[0].quoted &&
         (cmd.words[0].text == "test" || cmd.words[0].text == "[");
}

class Examples : public ::testing::Test {
 protected:
  static std::string root;
  static std::string saved_cwd;

  static void SetUpTestSuite() {
    char name[] = "/tmp/texamples.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root = name;
    for (const char* dir : {"etc", "home", "home/user", "made"})
      ASSERT_EQ(mkdir((root + "/" + dir).c_str(), 0755), 0) << dir;
    struct {
      const char* name;
      const char* content;
      time_t mtime;  // 0: left as made
    } files[] = {
        {"etc/passwd", "root:x:0:0::/root:/bin/sh\n", 0},
        {"home/user/.toolrc", "verbose=1\n", 0},
        {"a", "", 0}, {"c", "c\n", 0}, {"a.conf", "", 0}, {"defaults", "x=1\n", 0},
        {"busy.lock", "", 0},
        {"old.txt", "", 1000000000}, {"new.txt", "", 1000000100},
        {"prog.o", "", 1000000000}, {"prog.c", "", 1000000100}, {"fresh.o", "", 1000000200},
    };
    for (const auto& f : files) {
      std::string path = root + "/" + f.name;
      FILE* out = std::fopen(path.c_str(), "w");
      ASSERT_NE(out, nullptr) << path;
      std::fputs(f.content, out);
      std::fclose(out);
      ASSERT_EQ(chmod(path.c_str(), 0644), 0) << path;
      if (f.mtime != 0) {
        timespec times[2] = {{f.mtime, 0}, {f.mtime, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
      }
    }
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    saved_cwd = cwd;
    // Relative names in the examples are looked up in the fixture.
    ASSERT_EQ(chdir(root.c_str()), 0);
  }

  static void TearDownTestSuite() {
    if (!saved_cwd.empty()) {
      EXPECT_EQ(chdir(saved_cwd.c_str()), 0);
    }
    nftw(
        root.c_str(),
        [](const char* path, const struct stat*, int, FTW*) { return remove(path); },
        16, FTW_DEPTH | FTW_PHYS);
  }

  // Absolute names are taken below the fixture, as if it were the root.
  static std::string in_fixture(const std::string& text) {
    return text.compare(0, 1, "/") == 0 ? root + text : text;
  }

  // Runs every example line of a document that calls the program under each
  // of its scenarios, then checks that no answers are left without a line.
  static void check(const char* document, const std::vector<std::string>& lines,
                    const example_table& table) {
    std::set<std::string> seen;
    for (const std::string& line : lines) {
      bool calls = false;
      for (const command& cmd : split_commands(line, {})) calls = calls || calls_program(cmd);
      if (!calls) continue;
      seen.insert(line);
      auto entry = table.find(line);
      if (entry == table.end()) {
        ADD_FAILURE() << document << ": no answers written down for the example\n  " << line;
        continue;
      }
      for (const scenario& s : entry->second) run_scenario(document, line, s);
    }
    for (const auto& entry : table)
      if (!seen.count(entry.first))
        ADD_FAILURE() << document << " shows no such example (changed or removed?)\n  "
                      << entry.first;
    EXPECT_GE(seen.size(), 5u) << document << ": examples not found";
  }

  static void run_scenario(const char* document, const std::string& line, const scenario& s) {
    std::string shown = std::string(document) + ": " + line + "\n  with";
    for (const auto& v : s.vars) shown += " " + v.first + "=\"" + v.second + "\"";
    SCOPED_TRACE(shown);
    size_t next = 0;
    bool known = false;  // whether the last status is one of ours
    int last = 0;
    for (const command& cmd : split_commands(line, s.vars)) {
      if (!calls_program(cmd)) {
        known = false;
        continue;
      }
      // The shell skips the right side of && and || when the left one decides.
      if (known && ((cmd.before == "&&" && last != 0) || (cmd.before == "||" && last == 0)))
        continue;
      std::vector<std::string> argv;
      for (const word& w : cmd.words) {
        EXPECT_TRUE(w.unbound.empty()) << "no value for $" << *w.unbound.begin();
        EXPECT_FALSE(w.unquoted_expansion) << "unquoted expansion in " << w.text;
        EXPECT_FALSE(!w.quoted && w.text.find_first_of("<>") != std::string::npos)
            << "redirection in a call of the program: " << w.text;
        argv.push_back(&w == &cmd.words[0] ? w.text : in_fixture(w.text));
      }
      if (next >= s.answers.size()) {
        ADD_FAILURE() << "more calls of the program than answers written down";
        return;
      }
      spawn_result r = spawn_program(TEST_PROGRAM_PATH, argv);
      EXPECT_EQ(r.status, s.answers[next].status) << "call " << next + 1;
      EXPECT_EQ(r.err, s.answers[next].err) << "call " << next + 1;
      EXPECT_EQ(r.out, "") << "call " << next + 1;
      last = cmd.negated ? r.status == 0 : r.status;
      known = true;
      ++next;
    }
    EXPECT_EQ(next, s.answers.size()) << "fewer calls of the program than answers";
  }
};

std::string Examples::root;
std::string Examples::saved_cwd;

TEST_F(Examples, Readme) {
  check("README.md", readme_example_lines(read_file(TEST_README_PATH)), readme_examples);
}

TEST_F(Examples, Manual) {
  check("the manual page", manual_example_lines(read_file(TEST_MANUAL_SOURCE_PATH)),
        manual_examples);
}

// The reader's rules themselves, on lines whose calls are known.
TEST(ExampleReader, SplitsLikeAShell) {
  struct {
    std::string line;
    std::map<std::string, std::string> vars;
    std::vector<std::vector<std::string>> calls;  // words of each call
  } cases[] = {
      {"[ \"x$a\" = 'x$a' ] && echo ok", {{"a", "b c"}}, {{"[", "xb c", "=", "x$a", "]"}}},
      {"if test \\( -n \"${a}\" \\); then :; fi", {{"a", ""}}, {{"test", "(", "-n", "", ")"}}},
      {"[ \"$#\" -ne 2 ] || [ \"\\$\" ]", {{"#", "1"}}, {{"[", "1", "-ne", "2", "]"}, {"[", "$", "]"}}},
      {"echo [ x ] | test -t 0 # [ y ]", {}, {{"test", "-t", "0"}}},
      {"echo no >&2 && [ 'a", {}, {{"[", "a"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::vector<std::string>> calls;
    for (const command& cmd : split_commands(c.line, c.vars)) {
      if (!calls_program(cmd)) continue;
      calls.emplace_back();
      for (const word& w : cmd.words) calls.back().push_back(w.text);
    }
    EXPECT_EQ(calls, c.calls);
  }
  EXPECT_EQ(unescape_roff("[ \\-l \\(dq$n\\(dq ] \\e( \\&."), "[ -l \"$n\" ] \\( .");
}

}  // namespace
