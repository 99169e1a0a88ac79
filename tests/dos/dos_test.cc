// SPDX-License-Identifier: MIT
// Runs the DOS program under dosbox: the platform-neutral rows of the case
// table and the DOS answers, all in one dosbox session. Each case becomes a
// line of a plan that the DOS-side runner (DOSRUN.EXE) carries out; the
// results come back as files in the directory that dosbox mounts as C:.
//
// What cannot be carried over is left out and counted: rows that need this
// host's fixture, rows whose invocation name DOS cannot give (DOS passes the
// program's full path, in upper case), and the bracket form, since no DOS
// file can be named "[.EXE".
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../cli_cases.h"
#include "../support/foreign_host.h"

namespace fs = std::filesystem;

extern char** environ;

namespace {

// The program's name as DOS hands it over: the full path it was started by.
const std::string dos_test_name = "C:\\TEST.EXE";
const foreign_host dos_host = {host_kind::dos, "", ""};

std::string crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const fs::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

// The word as the DOS start-up reads it back: quoted when it holds a blank,
// a quote, a wildcard or a line end, or starts with "@"; a quote inside as \".
// Backslashes at the end stay outside the quotes, where no quote follows them.
std::string encode_word(const std::string& word) {
  if (word.empty()) return "\"\"";
  bool quote = word[0] == '@';
  for (char c : word)
    if (c == ' ' || c == '\t' || c == '"' || c == '*' || c == '?' || c == '\r' ||
        c == '\n')
      quote = true;
  if (!quote) return word;
  std::size_t end = word.find_last_not_of('\\') + 1;
  std::string text = "\"";
  for (std::size_t i = 0; i < end; ++i) {
    if (word[i] == '"') text += '\\';
    text += word[i];
  }
  return text + "\"" + word.substr(end);
}

bool representable(const std::vector<std::string>& words) {
  for (const std::string& w : words)
    if (w.find('\0') != std::string::npos) return false;
  return true;
}

struct dos_case {
  std::string label;
  char mode;            // f: output to a file, c: on the console, n: to NUL,
                        // x: output closed
  std::string program;  // as the runner starts it
  std::string tail;     // the command tail, at most 126 bytes
  int status;           // -1: either true, or false with a memory diagnostic
  std::string out;      // exactly, CR LF included
  std::string err;
};

// The two ways a run may end for lack of memory: one line, status 1.
const std::string no_room_for_words = "C:\\TEST.EXE: argument list too long\r\n";
const std::string no_room_for_groups = "C:\\TEST.EXE: memory exhausted\r\n";

class Session {
 public:
  explicit Session(fs::path root) : root_(std::move(root)) {}

  // A case given as words: on the command tail when they fit, else through a
  // response file.
  void add_words(const std::string& label, char mode, const std::string& program,
                 const std::vector<std::string>& words, int status,
                 const std::string& out, const std::string& err) {
    std::string tail;
    bool fits = true;
    for (const std::string& w : words) {
      std::string encoded = encode_word(w);
      if (encoded.find_first_of("\r\n") != std::string::npos) fits = false;
      if (!tail.empty()) tail += ' ';
      tail += encoded;
    }
    if (!fits || tail.size() > 126) tail = "@" + add_response_file(words);
    add_tail(label, mode, program, tail, status, out, err);
  }

  // A response file holding the words one to a line (CR LF); its name.
  std::string add_response_file(const std::vector<std::string>& words) {
    char name[16];
    std::snprintf(name, sizeof name, "R%04d.RSP", ++responses_);
    std::string content;
    for (const std::string& w : words) content += encode_word(w) + "\r\n";
    write_file(root_ / name, content);
    return name;
  }

  // A case given as a raw command tail.
  void add_tail(const std::string& label, char mode, const std::string& program,
                const std::string& tail, int status, const std::string& out,
                const std::string& err) {
    cases_.push_back({label, mode, program, tail, status, out, err});
  }

  // Writes the plan, runs dosbox once, and checks every case.
  void run_and_check() {
    std::string plan;
    for (std::size_t i = 0; i < cases_.size(); ++i) {
      const dos_case& c = cases_[i];
      ASSERT_LE(c.tail.size(), 126u) << c.label;
      plan += id(i) + " " + c.mode + " " + c.program + " " + c.tail + "\n";
    }
    write_file(root_ / "PLAN.TXT", plan);
    write_file(root_ / "DOSBOX.CNF", config());

    std::vector<std::string> argv = {TEST_TIMEOUT, "600", TEST_DOSBOX, "-conf",
                                     (root_ / "DOSBOX.CNF").string(), "-exit"};
    std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                    "HOME=" + root_.string(), "TZ=UTC0"};
    for (char** e = environ; *e != nullptr; ++e) {
      std::string entry = *e;
      if (entry.rfind("SDL_", 0) != 0 && entry.rfind("HOME=", 0) != 0 &&
          entry.rfind("TZ=", 0) != 0)
        env.push_back(entry);
    }
    ASSERT_EQ(run(argv, env, root_ / "dosbox.log"), 0) << read_file(root_ / "dosbox.log");

    std::map<std::string, std::string> statuses;
    std::istringstream results(read_file(root_ / "RESULT.TXT"));
    for (std::string line; std::getline(results, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::size_t blank = line.find(' ');
      if (blank != std::string::npos) statuses[line.substr(0, blank)] = line.substr(blank + 1);
    }
    for (std::size_t i = 0; i < cases_.size(); ++i) {
      const dos_case& c = cases_[i];
      SCOPED_TRACE(c.label + "  [" + c.tail + "]");
      auto found = statuses.find(id(i));
      ASSERT_NE(found, statuses.end()) << "no result: the runner stopped early";
      const std::string out = c.mode == 'f' ? read_file(root_ / (id(i) + ".OUT")) : "";
      const std::string err = read_file(root_ / (id(i) + ".ERR"));
      if (c.status == -1) {
        // Printed, so that the log shows where memory runs out today.
        std::printf("%s: %s\n", c.label.c_str(),
                    found->second == "0" ? "evaluated" : "refused");
        EXPECT_EQ(out, "");
        if (found->second == "0") {
          EXPECT_EQ(err, "");
          ++fitted_;
        } else {
          EXPECT_EQ(found->second, "1");
          EXPECT_TRUE(err == no_room_for_words || err == no_room_for_groups) << err;
          ++refused_;
        }
        continue;
      }
      EXPECT_EQ(found->second, std::to_string(c.status));
      EXPECT_EQ(out, c.out);
      EXPECT_EQ(err, c.err);
    }
  }

  std::size_t size() const { return cases_.size(); }
  // Of the cases with status -1: how many fitted, how many were refused.
  int fitted() const { return fitted_; }
  int refused() const { return refused_; }

  static int run(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                 const fs::path& log) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> args, vars;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& v : env) vars.push_back(const_cast<char*>(v.c_str()));
    vars.push_back(nullptr);
    pid_t pid;
    int failed = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), vars.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  static std::string id(std::size_t index) {
    char name[16];
    std::snprintf(name, sizeof name, "C%05zu", index);
    return name;
  }

  std::string config() const {
    return "[sdl]\noutput=surface\n"
           "[dosbox]\nmemsize=4\n"
           "[cpu]\ncore=normal\ncycles=max\n"
           "[mixer]\nnosound=true\n"
           "[speaker]\npcspeaker=false\n"
           "[autoexec]\n"
           "mount c \"" + root_.string() + "\"\n"
           "imgmount a \"" + (root_ / "FAT.IMG").string() + "\" -t floppy\n"
           "c:\n"
           "DOSRUN.EXE PLAN.TXT\n"
           "exit\n";
  }

  fs::path root_;
  std::vector<dos_case> cases_;
  int responses_ = 0;
  int fitted_ = 0;
  int refused_ = 0;
};

void set_time(const fs::path& path, time_t seconds) {
  utimbuf times{seconds, seconds};
  ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
}

int run_tool(const std::vector<std::string>& argv, const fs::path& log) {
  std::vector<std::string> env = {"MTOOLS_SKIP_CHECK=1"};
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  return Session::run(argv, env, log);
}

class Dosbox : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/tdos.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root = name;
    fs::copy_file(TEST_DOS_PROGRAM, root / "TEST.EXE");
    fs::copy_file(TEST_DOS_RUNNER, root / "DOSRUN.EXE");
    make_fixture();
  }

  void TearDown() override {
    if (!HasFailure()) {
      std::error_code ignored;
      fs::remove_all(root, ignored);
    } else {
      std::printf("kept for inspection: %s\n", root.c_str());
    }
  }

  void make_fixture() {
    write_file(root / "NOTES.TXT", "some notes\r\n");
    write_file(root / "EMPTY.TXT", "");
    write_file(root / "TOOL.EXE", "MZ");
    write_file(root / "RUN.BAT", "@echo off\r\n");
    write_file(root / "WORDS.RSP", "abc\r\n");
    write_file(root / "NEST.RSP", "@WORDS.RSP\r\n");
    fs::create_directory(root / "DIR");
    fs::create_directory(root / "SUB.D");
    write_file(root / "SUB.D" / "TOOL.EXE", "MZ");
    fs::create_directory(root / "WILD");
    // Made in reverse order, so that directory order is not name order.
    for (const char* leaf : {"C.TXT", "B.TXT", "AA.TXT", "A.TXT", "D.DAT", "F.LOG", "E.LOG"})
      write_file(root / "WILD" / leaf, "w");
    for (const char* leaf : {"OLD.TXT", "NEW.TXT", "SAME1.TXT", "SAME2.TXT",
                             "NEAR1.TXT", "NEAR2.TXT"})
      write_file(root / leaf, "t");
    set_time(root / "OLD.TXT", 946684800);     // 2000-01-01 00:00:00
    set_time(root / "NEW.TXT", 1276560000);    // 2010-06-15 00:00:00
    set_time(root / "SAME1.TXT", 1104537600);  // 2005-01-01 00:00:00
    set_time(root / "SAME2.TXT", 1104537600);
    set_time(root / "NEAR1.TXT", 1104537600);  // one second apart: one DOS stamp
    set_time(root / "NEAR2.TXT", 1104537601);
    for (const char* leaf : {"Y2037.TXT", "Y2038.TXT", "Y2050.TXT"}) write_file(root / leaf, "t");
    set_time(root / "Y2037.TXT", 2145830400);  // 2037-12-31
    set_time(root / "Y2038.TXT", 2147558400);  // 2038-01-20, past 32-bit seconds
    set_time(root / "Y2050.TXT", 2524608000);  // 2050-01-01
    // Two seconds apart across the boundaries of minutes, hours, days,
    // months, leap days and years: the later file of each pair is newer.
    const time_t pairs[][2] = {
        {315532802, 315532804},    // 1980-01-01 00:00:02, the first DOS stamps
        {1104577138, 1104577140},  // 2005-01-01 10:58:58, 10:59:00
        {1104577198, 1104577200},  // 2005-01-01 10:59:58, 11:00:00
        {980985598, 980985600},    // 2001-01-31 23:59:58, 2001-02-01
        {1078099198, 1078099200},  // 2004-02-29 23:59:58, 2004-03-01
        {946684798, 946684800},    // 1999-12-31 23:59:58, 2000-01-01
        {4107542398, 4107542400},  // 2100-02-28 23:59:58, 2100-03-01 (no leap day)
    };
    for (std::size_t i = 0; i < std::size(pairs); ++i) {
      for (int later = 0; later < 2; ++later) {
        const fs::path file = root / time_pair_name(i, later != 0);
        write_file(file, "t");
        set_time(file, pairs[i][later]);
      }
      time_pairs = i + 1;
    }

    // A FAT floppy image keeps the attributes that a host folder cannot.
    const fs::path image = root / "FAT.IMG";
    const fs::path log = root / "tools.log";
    write_file(root / "ro.src", "read only\r\n");
    ASSERT_EQ(run_tool({TEST_MKFS_FAT, "-C", image.string(), "1440"}, log), 0) << read_file(log);
    for (const char* name : {"RO.TXT", "RW.TXT", "HID.TXT", "SYS.EXE"})
      ASSERT_EQ(run_tool({TEST_MCOPY, "-i", image.string(), (root / "ro.src").string(),
                          std::string("::") + name}, log), 0) << read_file(log);
    ASSERT_EQ(run_tool({TEST_MMD, "-i", image.string(), "::RODIR"}, log), 0) << read_file(log);
    ASSERT_EQ(run_tool({TEST_MATTRIB, "-i", image.string(), "+r", "::RO.TXT"}, log), 0);
    ASSERT_EQ(run_tool({TEST_MATTRIB, "-i", image.string(), "+r", "::SYS.EXE"}, log), 0);
    ASSERT_EQ(run_tool({TEST_MATTRIB, "-i", image.string(), "+r", "::RODIR"}, log), 0);
    ASSERT_EQ(run_tool({TEST_MATTRIB, "-i", image.string(), "+h", "::HID.TXT"}, log), 0);
    ASSERT_EQ(run_tool({TEST_MATTRIB, "-i", image.string(), "+s", "::SYS.EXE"}, log), 0);
    fs::remove(root / "ro.src");
  }

  static std::string time_pair_name(std::size_t pair, bool later) {
    return "T" + std::to_string(pair) + (later ? "B.TXT" : "A.TXT");
  }

  fs::path root;
  std::size_t time_pairs = 0;
};

// Status only, nothing printed: the bulk of the DOS answers.
struct answer {
  const char* tail;
  int status;
};

TEST_F(Dosbox, CaseTableAndDosAnswers) {
  Session session(root);
  const std::string program = dos_test_name;

  // --- The case table ------------------------------------------------------
  int from_table = 0, skipped_host = 0, skipped_name = 0, skipped_bracket = 0,
      skipped_words = 0;
  for (const cli_case& c : cli_cases) {
    const row_plan plan = plan_row(dos_host, program, c);
    if (plan.fit == row_fit::host_files) ++skipped_host;
    if (plan.fit == row_fit::bracket_form) ++skipped_bracket;
    if (plan.fit == row_fit::invocation_name) ++skipped_name;
    if (plan.fit != row_fit::runs) continue;
    std::vector<std::string> words(c.argv.begin() + 1, c.argv.end());
    if (!representable(words)) {
      ++skipped_words;
      continue;
    }
    const std::string& out = plan.out;
    const std::string& err = plan.err;
    std::string label = "table:";
    for (const std::string& a : c.argv) label += " [" + a + "]";
    session.add_words(label, 'f', program, words, c.status, crlf(out), crlf(err));
    ++from_table;
  }
  std::printf("case table: %d rows run in dosbox; left out: %d for this host's files, "
              "%d for an invocation name DOS cannot give, %d for the bracket form, "
              "%d for words DOS cannot carry\n",
              from_table, skipped_host, skipped_name, skipped_bracket, skipped_words);
  EXPECT_GT(from_table, 200);

  // --- DOS answers: status only ---------------------------------------------
  const answer answers[] = {
      // The executable lookup: extensions are tried when the last component
      // has no ".", and only then.
      {"-x TOOL", 0},
      {"-x tool", 0},
      {"-x TOOL.EXE", 0},
      {"-x RUN", 0},
      {"-x RUN.BAT", 0},
      {"-x NOTES.TXT", 1},
      {"-x NOTES", 1},
      {"-x SUB.D\\TOOL", 0},
      {"-x SUB.D/TOOL", 0},
      {"-x SUB.D", 0},  // a directory
      {"-x DIR", 0},
      {"-x MISSING", 1},
      {"-e TOOL", 1},  // only -x looks further
      // Files and directories of a host folder.
      {"-e NOTES.TXT", 0},
      {"-f NOTES.TXT", 0},
      {"-f notes.txt", 0},
      {"-d NOTES.TXT", 1},
      {"-s NOTES.TXT", 0},
      {"-s EMPTY.TXT", 1},
      {"-f EMPTY.TXT", 0},
      {"-r NOTES.TXT", 0},
      {"-w NOTES.TXT", 0},
      {"-O NOTES.TXT", 0},
      {"-G NOTES.TXT", 0},
      {"-O MISSING", 1},
      {"-G MISSING", 1},
      {"-r MISSING", 1},
      {"-w MISSING", 1},
      {"-L NOTES.TXT", 1},
      {"-h NOTES.TXT", 1},
      {"-S NOTES.TXT", 1},
      {"-k NOTES.TXT", 1},
      {"-u NOTES.TXT", 1},
      {"-g NOTES.TXT", 1},
      {"-p NOTES.TXT", 1},
      {"-b NOTES.TXT", 1},
      {"-c NOTES.TXT", 1},
      {"-d DIR", 0},
      {"-s C:\\", 1},  // a root directory has no entry, and no size
      {"-d DIR\\", 0},
      {"-d DIR/", 0},
      {"-e NOTES.TXT\\", 1},  // a file is no directory
      {"-d DIR\\..", 0},
      {"-e DIR\\..\\NOTES.TXT", 0},
      {"-d .", 0},
      {"-d C:", 0},
      {"-d C:\\", 0},
      {"-d \\", 0},
      {"-d /", 0},
      {"-e C:\\", 0},
      {"-f C:\\", 1},
      {"-x C:\\", 0},
      {"-w C:\\", 0},
      {"-d Q:\\", 1},  // no such drive
      {"-e Q:\\NOTES.TXT", 1},
      {"-e NODIR\\NOTES.TXT", 1},
      // A pattern is no name.
      {"-e \"*.TXT\"", 1},
      {"-e \"NOTE?.TXT\"", 1},
      {"-d \"DI?\"", 1},
      // The empty name is never a file, whichever question is asked.
      {"-e \"\"", 1},
      {"-d \"\"", 1},
      {"-r \"\"", 1},
      {"-w \"\"", 1},
      {"-x \"\"", 1},
      {"-O \"\"", 1},
      {"\"\" -ef \"\"", 1},
      {"\"\" -nt NOTES.TXT", 1},
      {"NOTES.TXT -ot \"\"", 1},
      // Read-only and hidden files on a FAT image.
      {"-e A:\\RO.TXT", 0},
      {"-f A:\\RO.TXT", 0},
      {"-r A:\\RO.TXT", 0},
      {"-w A:\\RO.TXT", 1},
      {"-s A:\\RO.TXT", 0},
      {"-w A:\\RW.TXT", 0},
      {"-w a:/rw.txt", 0},
      {"-d A:\\RODIR", 0},
      {"-s A:\\RODIR", 1},  // FAT gives a directory's entry the size 0
      {"-w A:\\RODIR", 0},  // the mark means nothing on a directory
      {"-x A:\\RODIR", 0},
      {"-e A:\\HID.TXT", 0},
      {"-f A:\\HID.TXT", 0},
      {"-x A:\\SYS.EXE", 0},
      {"-w A:\\SYS.EXE", 1},
      {"-x A:\\SYS", 0},
      {"-d A:\\", 0},
      {"-w A:\\", 0},
      {"-d A:", 0},
      {"-e A:\\MISSING", 1},
      // Devices: character devices, in any directory and with any extension.
      {"-c NUL", 0},
      {"-e NUL", 0},
      {"-f NUL", 1},
      {"-d NUL", 1},
      {"-s NUL", 1},
      {"-x NUL", 1},
      {"-x NUL.COM", 1},
      {"-r NUL", 0},
      {"-w NUL", 0},
      {"-c nul", 0},
      {"-c NUL.TXT", 0},
      {"-c C:\\NUL", 0},
      {"-c DIR\\NUL", 0},
      {"-c CON", 0},
      {"-f CON", 1},
      {"-c AUX", 0},
      {"-c PRN", 0},
      {"-c COM1", 0},
      {"-c LPT1", 0},
      {"-c NULL", 1},
      {"-c CONFIG", 1},
      // -ef compares the names DOS makes canonical.
      {"NOTES.TXT -ef C:\\NOTES.TXT", 0},
      {"NOTES.TXT -ef c:/notes.txt", 0},
      {"notes.txt -ef NOTES.TXT", 0},
      {"DIR\\..\\NOTES.TXT -ef NOTES.TXT", 0},
      {"NOTES.TXT -ef NOTES.TXT", 0},
      {". -ef C:\\", 0},
      {"DIR -ef DIR\\", 0},
      {"NOTES.TXT -ef EMPTY.TXT", 1},
      {"NOTES.TXT -ef MISSING", 1},
      {"MISSING -ef MISSING", 1},
      {"A:\\RW.TXT -ef C:\\RW.TXT", 1},
      {"A:\\RO.TXT -ef A:\\RO.TXT", 0},
      {"NUL -ef NUL", 0},
      // The same three names in a row: a name's number stays the same.
      {"NOTES.TXT -ef EMPTY.TXT -o NOTES.TXT -ef NOTES.TXT", 0},
      {"NOTES.TXT -ef EMPTY.TXT -o EMPTY.TXT -ef NOTES.TXT", 1},
      // Modification times, set on the host; DOS keeps two-second steps.
      {"NEW.TXT -nt OLD.TXT", 0},
      {"OLD.TXT -nt NEW.TXT", 1},
      {"OLD.TXT -ot NEW.TXT", 0},
      {"NEW.TXT -ot OLD.TXT", 1},
      {"SAME1.TXT -nt SAME2.TXT", 1},
      {"SAME1.TXT -ot SAME2.TXT", 1},
      {"NEAR2.TXT -nt NEAR1.TXT", 1},
      {"NEAR1.TXT -ot NEAR2.TXT", 1},
      {"MISSING -nt OLD.TXT", 1},
      {"NEW.TXT -nt MISSING", 1},
      {"C:\\NEW.TXT -nt c:/old.txt", 0},
      {"Y2038.TXT -nt Y2037.TXT", 0},
      {"Y2050.TXT -nt Y2038.TXT", 0},
      {"Y2037.TXT -nt Y2050.TXT", 1},
      {"Y2050.TXT -ot NEW.TXT", 1},
      {"OLD.TXT -ot Y2050.TXT", 0},
      // Start-up: quotes, empty words, escaped quotes, blanks and tabs.
      {"\"a b\" = \"a b\"", 0},
      {"\"a b\" = a", 1},
      {"a\"\"b = ab", 0},
      {"a\" \"b = \"a b\"", 0},
      {"\"\"", 1},
      {"\"\" = \"\"", 0},
      {"-z \"\"", 0},
      {"\\\"x\\\" = \"\\\"x\\\"\"", 0},
      {"-l \\\" -eq 1", 0},
      {"a\\b = \"a\\b\"", 0},
      {"-l a\\\\b -eq 4", 0},
      {"-l \"a b\"\\ -eq 4", 0},
      {"x\t=\tx", 0},
      {"   x   =    x   ", 0},
      {"-l \"  \" -eq 2", 0},
      // A word that is a pattern becomes the names it matches, in name order
      // (the wrong-word messages below show which name came where).
      {"\"WILD\\*.TXT\" = \"WILD\\*.TXT\"", 0},
      {"NOPE*.XYZ = \"NOPE*.XYZ\"", 0},
      {"WILD\\D.* = WILD\\D.DAT", 0},
      {"WILD\\?.DAT = WILD\\D.DAT", 0},
      {"wild\\d.* = wild\\D.DAT", 0},  // the directory part as written
      {"WILD/D.* = WILD/D.DAT", 0},
      // A response file that cannot be read stays a word; quoted, "@" is text.
      {"@NOFILE = \"@NOFILE\"", 0},
      {"-l @NOFILE -eq 7", 0},
      {"-l @WORDS.RSP -eq 3", 0},
      {"\"@WORDS.RSP\" = \"@WORDS.RSP\"", 0},
      {"@NEST.RSP = \"@WORDS.RSP\"", 0},  // response files do not nest
  };
  for (const answer& a : answers)
    session.add_tail(std::string("dos: ") + a.tail, 'f', program, a.tail, a.status, "", "");
  for (std::size_t i = 0; i < time_pairs; ++i) {
    const std::string early = time_pair_name(i, false), late = time_pair_name(i, true);
    session.add_tail("time pair " + std::to_string(i), 'f', program,
                     late + " -nt " + early, 0, "", "");
    session.add_tail("time pair " + std::to_string(i), 'f', program,
                     early + " -nt " + late, 1, "", "");
  }

  // --- DOS answers with messages ----------------------------------------------
  auto diag = [&](const std::string& message) {
    return crlf(dos_test_name + ": " + message + "\n");
  };
  session.add_tail("wildcard order, first name", 'f', program, "x WILD\\*.LOG", 1, "",
                   diag("WILD\\E.LOG: binary operator expected"));
  session.add_tail("wildcard order, second name", 'f', program, "( WILD\\*.TXT", 1, "",
                   diag("')' expected, found WILD\\AA.TXT"));
  session.add_tail("version line ends in CR LF", 'f', program, "--version", 0,
                   "test - " TEST_VERSION_TEXT "\r\n", "");
  session.add_tail("started by a lower-case path, named in upper case", 'f',
                   "c:\\test.exe", "a b", 1, "", diag("argument expected"));

  // -t: only the console is a terminal; NUL and files are not.
  session.add_tail("-t last, output on the console", 'c', program, "x -a -t", 0, "", "");
  session.add_tail("-t 1, output on the console", 'c', program, "-t 1", 0, "", "");
  session.add_tail("-t 0, the console's input", 'c', program, "-t 0", 0, "", "");
  session.add_tail("-t 2, errors to a file", 'c', program, "-t 2", 1, "", "");
  session.add_tail("-t last, output to NUL", 'n', program, "x -a -t", 1, "", "");
  session.add_tail("-t 1, output to NUL", 'n', program, "-t 1", 1, "", "");
  session.add_tail("-t 1, output to a file", 'f', program, "-t 1", 1, "", "");
  session.add_tail("-t 5, not open", 'c', program, "-t 5", 1, "", "");
  session.add_tail("-t 65537, no handle", 'c', program, "-t 65537", 1, "", "");

  // Response files: the way past the tail's 126 bytes.
  std::vector<std::string> chain = {"x"};
  for (int i = 0; i < 1500; ++i) chain.insert(chain.end(), {"-a", "x"});
  ASSERT_EQ(chain.size(), 3001u);
  session.add_words("3 001-operand chain", 'f', program, chain, 0, "", "");
  chain.back() = "";
  session.add_words("3 001-operand chain, last operand empty", 'f', program, chain, 1, "", "");

  std::vector<std::string> groups(3000, "(");
  groups.push_back("x");
  groups.insert(groups.end(), 3000, ")");
  session.add_words("3 000 nested groups", 'f', program, groups, 0, "", "");
  groups.pop_back();
  session.add_words("3 000 open groups, one left open", 'f', program, groups, 1, "",
                    diag("argument expected"));

  // Words of a response file stand where the file's name stood.
  session.add_tail("words from a file, then the tail", 'f', program,
                   "@" + session.add_response_file({"-l", "abc"}) + " -eq 3", 0, "", "");
  session.add_tail("the tail, then words from a file", 'f', program,
                   "-l @" + session.add_response_file({"abcd", "-eq", "3"}), 1, "", "");
  write_file(root / "CRLF.RSP", "-l \"a\r\nb\" -eq 4\r\n");
  session.add_tail("a line end inside quotes stays", 'f', program, "@CRLF.RSP", 0, "", "");
  write_file(root / "CTRLZ.RSP", std::string("-l abc\x1a -eq 9\r\n"));
  session.add_tail("Ctrl-Z ends a response file", 'f', program, "@CTRLZ.RSP -eq 3", 0, "", "");

  std::vector<std::string> too_many(20000, "x");
  session.add_words("an argument list that cannot fit", 'f', program, too_many, 1, "",
                    no_room_for_words);
  // Across the edge of memory, for words and for the grammar's groups: each
  // run is either evaluated or refused with one line, never anything else.
  for (int operands = 6001; operands <= 7001; operands += 50) {
    std::vector<std::string> words = {"x"};
    while (static_cast<int>(words.size()) < operands) words.insert(words.end(), {"-o", "x"});
    session.add_words("chain near the edge: " + std::to_string(operands), 'f', program,
                      words, -1, "", "");
  }
  for (int depth = 2900; depth <= 3500; depth += 25) {
    std::vector<std::string> words(static_cast<std::size_t>(depth), "(");
    words.push_back("x");
    words.insert(words.end(), static_cast<std::size_t>(depth), ")");
    session.add_words("groups near the edge: " + std::to_string(depth), 'f', program,
                      words, -1, "", "");
  }

  // Names longer than DOS takes are no files; the lookup does not go past
  // them either.
  for (std::size_t length : {120u, 127u, 128u, 200u, 300u}) {
    const std::string name(length, 'N');
    session.add_words("-e, a name of " + std::to_string(length), 'f', program, {"-e", name},
                      1, "", "");
    session.add_words("-x, a name of " + std::to_string(length), 'f', program, {"-x", name},
                      1, "", "");
    session.add_words("-ef, a name of " + std::to_string(length), 'f', program,
                      {"C:\\" + name, "-ef", "C:\\" + name}, 1, "", "");
  }

  // Write errors are no errors: the status stands.
  session.add_tail("--version with output closed", 'x', program, "--version", 0, "", "");
  session.add_tail("--help with output closed", 'x', program, "--help", 0, "", "");

  session.run_and_check();
  EXPECT_GT(session.fitted(), 0);
  EXPECT_GT(session.refused(), 0);
  std::printf("dosbox ran %zu cases\n", session.size());
}

}  // namespace
