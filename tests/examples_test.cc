// SPDX-License-Identifier: MIT
// The examples of the manual page and of the README, read out of the documents
// themselves and run against the built program. The documents hold the
// answers: under every example line that calls "test" or "[" stands a comment
// of the form
//
//   # NAME=VALUE ... -> STATUS ["MESSAGE"] ...; NAME=VALUE ... -> ...
//
// one scenario between semicolons: values for the line's variables, then the
// exit status of each call the shell would make, in order, each followed by
// its whole standard error where there is one. An example without answers,
// answers under a line that calls no program, and an answer the program does
// not give all fail.
//
// No shell is involved: a shell would answer with its own built-in
// conditional. A line is split into words by the few quoting and expansion
// rules the examples use, and each call of test or [ is given to the program
// by its path as an argument vector.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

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

// An example line of a document and the answers written under it.
struct example {
  std::string line;
  std::vector<scenario> scenarios;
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

// The lines of every ```sh block of the README.
std::vector<std::string> readme_block_lines(const std::string& text) {
  std::vector<std::string> found;
  bool in_block = false;
  for (const std::string& line : lines_of(text)) {
    if (line.compare(0, 3, "```") == 0) in_block = !in_block && line == "```sh";
    else if (in_block) found.push_back(line);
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

// The lines between .nf and .fi, in every section of the manual page.
std::vector<std::string> manual_block_lines(const std::string& text) {
  std::vector<std::string> found;
  bool in_block = false;
  for (const std::string& line : lines_of(text)) {
    if (line == ".nf") in_block = true;
    else if (line == ".fi") in_block = false;
    else if (in_block) found.push_back(unescape_roff(line));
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

bool line_calls_program(const std::string& line) {
  for (const command& cmd : split_commands(line, {}))
    if (calls_program(cmd)) return true;
  return false;
}

// The text after the "#" of an answer line: a comment line (blanks before the
// "#" allowed) that holds "->". Any other line gives false.
bool answer_text(const std::string& line, std::string* text) {
  size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line[at] != '#') return false;
  if (line.find("->", at) == std::string::npos) return false;
  *text = line.substr(at + 1);
  return true;
}

struct answer_word {
  std::string text;
  bool quoted = false;
};

// Reads "NAME=VALUE ... -> STATUS ["MESSAGE"] ...; ..." into scenarios. Values
// and messages may be quoted with '...' or "..." (in which \" and \\ stand for
// themselves); a NAME may be written with its "$" ($#=2). Anything else is a
// failure, so that a mistyped answer does not pass unread.
void parse_answers(const std::string& text, std::vector<scenario>* out) {
  SCOPED_TRACE("answers: " + text);
  std::vector<std::vector<answer_word>> groups(1);
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    if (c == ';') {
      groups.emplace_back();
      ++i;
      continue;
    }
    answer_word w;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != ';') {
      if (text[i] == '\'') {
        size_t close = text.find('\'', i + 1);
        if (close == std::string::npos) {
          ADD_FAILURE() << "unterminated '";
          return;
        }
        w.text += text.substr(i + 1, close - i - 1);
        i = close + 1;
      } else if (text[i] == '"') {
        for (++i; i < text.size() && text[i] != '"';) {
          if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\'))
            ++i;
          w.text += text[i++];
        }
        if (i == text.size()) {
          ADD_FAILURE() << "unterminated \"";
          return;
        }
        ++i;
      } else {
        w.text += text[i++];
        continue;
      }
      w.quoted = true;
    }
    groups.back().push_back(w);
  }
  for (const auto& group : groups) {
    scenario s;
    size_t k = 0;
    for (; k < group.size() && !(group[k].text == "->" && !group[k].quoted); ++k) {
      size_t eq = group[k].text.find('=');
      std::string name = group[k].text.substr(0, eq);
      if (!name.empty() && name[0] == '$') name.erase(0, 1);
      if (eq == std::string::npos || name.empty()) {
        ADD_FAILURE() << "not NAME=VALUE: " << group[k].text;
        return;
      }
      s.vars[name] = group[k].text.substr(eq + 1);
    }
    if (k == group.size()) {
      ADD_FAILURE() << "a scenario without \"->\"";
      return;
    }
    for (++k; k < group.size(); ++k) {
      const answer_word& w = group[k];
      if (!w.quoted && !w.text.empty() &&
          w.text.find_first_not_of("0123456789") == std::string::npos && w.text.size() < 4) {
        s.answers.push_back({std::atoi(w.text.c_str()), ""});
      } else if (w.quoted && !w.text.empty() && !s.answers.empty() &&
                 s.answers.back().err.empty()) {
        s.answers.back().err = w.text + "\n";
      } else {
        ADD_FAILURE() << "neither a status nor the message after one: " << w.text;
        return;
      }
    }
    if (s.answers.empty()) {
      ADD_FAILURE() << "a scenario without a status";
      return;
    }
    out->push_back(s);
  }
}

// The examples of a document's display blocks: every line that calls the
// program, with the answers written under it.
std::vector<example> examples_of(const char* document, const std::vector<std::string>& lines) {
  std::vector<example> found;
  bool open = false;  // whether answers may follow: the last example line calls the program
  for (const std::string& line : lines) {
    std::string text;
    if (answer_text(line, &text)) {
      if (open) {
        SCOPED_TRACE(std::string(document) + ": " + found.back().line);
        parse_answers(text, &found.back().scenarios);
      } else {
        ADD_FAILURE() << document << ": answers under a line that calls no program\n  " << line;
      }
      continue;
    }
    open = line_calls_program(line);
    if (open) found.push_back({line, {}});
  }
  for (const example& e : found)
    if (e.scenarios.empty())
      ADD_FAILURE() << document << ": no answers written under the example\n  " << e.line;
  return found;
}

// The fixture, a small tree standing in for "/" and the current directory
// alike (see in_fixture).
//   etc/ etc/passwd home/user/.toolrc tmp/ tmp/busy.lock   a c a.conf defaults
//   old.txt < new.txt and prog.o < prog.c < fresh.o (modification times)
class Examples : public ::testing::Test {
 protected:
  static std::string root;
  static std::string saved_cwd;

  static void SetUpTestSuite() {
    char name[] = "/tmp/texamples.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root = name;
    for (const char* dir : {"etc", "home", "home/user", "tmp"})
      ASSERT_EQ(mkdir((root + "/" + dir).c_str(), 0755), 0) << dir;
    struct {
      const char* name;
      const char* content;
      time_t mtime;  // 0: left as made
    } files[] = {
        {"etc/passwd", "root:x:0:0::/root:/bin/sh\n", 0},
        {"home/user/.toolrc", "verbose=1\n", 0},
        {"a", "", 0}, {"c", "c\n", 0}, {"a.conf", "", 0}, {"defaults", "x=1\n", 0},
        {"tmp/busy.lock", "", 0},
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

  // Runs every example of a document's display blocks under each of its
  // scenarios.
  static void check(const char* document, const std::vector<std::string>& lines) {
    std::vector<example> examples = examples_of(document, lines);
    for (const example& e : examples)
      for (const scenario& s : e.scenarios) run_scenario(document, e.line, s);
    EXPECT_GE(examples.size(), 5u) << document << ": examples not found";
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
  check("README.md", readme_block_lines(read_file(TEST_README_PATH)));
}

TEST_F(Examples, Manual) {
  check("the manual page", manual_block_lines(read_file(TEST_MANUAL_SOURCE_PATH)));
}

// The answers are what the test compares against: a wrong one, or one taken
// away, fails it. Each change to a copy of the manual page must give exactly
// one failure naming it.
TEST_F(Examples, WrongAnswersFail) {
  static std::string page;
  const std::string original = read_file(TEST_MANUAL_SOURCE_PATH);
  const struct {
    std::string from, to, failure;
  } changes[] = {
      // [ -n ] is one non-empty operand: true.
      {"[ \\-n ]\n#   \\-> 0", "[ \\-n ]\n#   \\-> 1", "call 1"},
      // -nt with its left file missing is false.
      {"src=gone.c obj=prog.o \\-> 1", "src=gone.c obj=prog.o \\-> 0", "call 1"},
      // The message names the operator.
      {"expected before \\-gt", "expected before \\-ge", "call 1"},
      // An example left without answers.
      {"then ...\n#   \\-> 0\n", "then ...\n", "no answers written under the example"},
      // Answers under a line that calls no program.
      {"    exit 2\n", "    exit 2\n    #   \\-> 0\n",
       "answers under a line that calls no program"},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.to);
    page = original;
    size_t at = page.find(c.from);
    ASSERT_NE(at, std::string::npos) << "the manual page no longer holds " << c.from;
    page.replace(at, c.from.size(), c.to);
    EXPECT_NONFATAL_FAILURE(check("the changed manual page", manual_block_lines(page)),
                            c.failure);
  }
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

// Answers as the documents write them: quoting, several calls, a message after
// a status, $ before a name.
TEST(ExampleReader, ReadsAnswers) {
  std::vector<scenario> read;
  parse_answers("  a=1 b='x y;' c= -> 0 \"t: \\\"q\\\"; \" 1;  $#=2 -> 1 ", &read);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].vars,
            (std::map<std::string, std::string>{{"a", "1"}, {"b", "x y;"}, {"c", ""}}));
  ASSERT_EQ(read[0].answers.size(), 2u);
  EXPECT_EQ(read[0].answers[0].status, 0);
  EXPECT_EQ(read[0].answers[0].err, "t: \"q\"; \n");
  EXPECT_EQ(read[0].answers[1].status, 1);
  EXPECT_EQ(read[0].answers[1].err, "");
  EXPECT_EQ(read[1].vars, (std::map<std::string, std::string>{{"#", "2"}}));
  ASSERT_EQ(read[1].answers.size(), 1u);
  EXPECT_EQ(read[1].answers[0].status, 1);

  std::string text;
  EXPECT_TRUE(answer_text("    #   -> 0", &text));
  EXPECT_EQ(text, "   -> 0");
  EXPECT_FALSE(answer_text("# a comment", &text));
  EXPECT_FALSE(answer_text("[ x ] # -> 0", &text));
}

// A mistyped answer is a failure, never an answer that is not checked.
TEST(ExampleReader, RefusesMalformedAnswers) {
  static std::vector<scenario> read;
  static std::string text;
  const char* malformed[] = {
      "a=1 0",            // no "->"
      "a -> 0",           // not NAME=VALUE
      "=1 -> 0",          // no name
      "-> true",          // not a status
      "-> \"message\"",   // a message before any status
      "-> 1 \"a\" \"b\"",  // two messages for one status
      "-> 0;",            // an empty scenario
      "a= -> ",           // no status
      "a='x -> 0",        // an open quote
      "-> 1 \"x",         // an open double quote
  };
  for (const char* m : malformed) {
    SCOPED_TRACE(m);
    read.clear();
    text = m;
    EXPECT_NONFATAL_FAILURE(parse_answers(text, &read), "");
  }
}

}  // namespace
