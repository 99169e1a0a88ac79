// SPDX-License-Identifier: MIT
// Runs the DOS program under dosbox: the platform-neutral rows of the case
// table and the DOS answers, in named groups that share one dosbox session.
// Every group adds its cases to one plan, which the DOS-side runner
// (DOSRUN.EXE) carries out; the results come back as files in the directory
// that dosbox mounts as C:, and each group then checks its own cases.
//
// What cannot be carried over is left out and counted: rows that need this
// host's fixture, rows whose invocation name DOS cannot give (DOS passes the
// program's full path, in upper case), and the bracket form, since no DOS
// file can be named "[.EXE".
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../cli_cases.h"
#include "../command_words_cases.h"
#include "foreign_host.h"
#include "file_text.h"
#include "long_names.h"
#include "spawn.h"
#ifdef TEST_DOSBOX_X
#include "emulator_dosbox_x.h"
#endif

namespace fs = std::filesystem;

namespace {

// Whether the DOS these tests run on offers long file names.
#ifdef TEST_DOSBOX_X
constexpr bool long_names_offered = TEST_DOSBOX_X_LFN;
#else
constexpr bool long_names_offered = false;
#endif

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

bool representable(const std::vector<std::string>& words) {
  for (const std::string& w : words)
    if (w.find('\0') != std::string::npos) return false;
  return true;
}

struct dos_case {
  std::string group;
  std::string label;
  char mode;            // f: output to a file, c: on the console, n: to NUL,
                        // x: output closed
  std::string program;  // as the runner starts it
  std::string tail;     // the command tail, at most 126 bytes
  int status;           // -1: either true, or false with a memory diagnostic
  std::string out;      // exactly, CR LF included
  std::string err;
};

// What the runner recorded for one case.
struct dos_result {
  bool ran = false;
  std::string status;  // the exit status, or "E" and DOS's error code
  std::string out;
  std::string err;
};

// The two ways a run may end for lack of memory: one line, status 1.
const std::string no_room_for_words = "C:\\TEST.EXE: argument list too long\r\n";
const std::string no_room_for_groups = "C:\\TEST.EXE: memory exhausted\r\n";

// The cases of every group, written as the runner's plan into the directory
// that becomes C:, and the results read back from there. How DOS is started
// on that directory is not the plan's business.
class Plan {
 public:
  explicit Plan(fs::path root) : root_(std::move(root)) {}

  // The group the cases added next belong to.
  void begin_group(const std::string& name) { group_ = name; }

  // A case given as words: on the command tail when they fit, else through a
  // response file.
  void add_words(const std::string& label, char mode, const std::string& program,
                 const std::vector<std::string>& words, int status,
                 const std::string& out, const std::string& err) {
    std::string tail;
    bool fits = true;
    for (const std::string& w : words) {
      std::string encoded = command_words_quote(w);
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
    for (const std::string& w : words) content += command_words_quote(w) + "\r\n";
    write_file(root_ / name, content);
    return name;
  }

  // A case given as a raw command tail.
  void add_tail(const std::string& label, char mode, const std::string& program,
                const std::string& tail, int status, const std::string& out,
                const std::string& err) {
    cases_.push_back({group_, label, mode, program, tail, status, out, err});
  }

  // PLAN.TXT: "ID MODE PROGRAM TAIL", a case to a line. Empty when written,
  // else why not.
  std::string write() const {
    std::string plan;
    for (std::size_t i = 0; i < cases_.size(); ++i) {
      const dos_case& c = cases_[i];
      if (c.tail.size() > 126) return c.label + ": a tail longer than DOS passes";
      plan += id(i) + " " + c.mode + " " + c.program + " " + c.tail + "\n";
    }
    write_file(root_ / "PLAN.TXT", plan);
    return "";
  }

  // The plan's lines, as written.
  std::vector<std::string> lines() const {
    std::vector<std::string> lines;
    std::istringstream text(read_file(root_ / "PLAN.TXT"));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }

  // What the runner left: "ID STATUS" lines in RESULT.TXT, standard error in
  // ID.ERR, standard output in ID.OUT (mode f). One result per case.
  std::vector<dos_result> read_results() const {
    std::map<std::string, std::string> statuses;
    std::istringstream lines(read_file(root_ / "RESULT.TXT"));
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::size_t blank = line.find(' ');
      if (blank != std::string::npos) statuses[line.substr(0, blank)] = line.substr(blank + 1);
    }
    std::vector<dos_result> results(cases_.size());
    for (std::size_t i = 0; i < cases_.size(); ++i) {
      auto found = statuses.find(id(i));
      if (found == statuses.end()) continue;
      results[i].ran = true;
      results[i].status = found->second;
      if (cases_[i].mode == 'f') results[i].out = read_file(root_ / (id(i) + ".OUT"));
      results[i].err = read_file(root_ / (id(i) + ".ERR"));
    }
    return results;
  }

#ifdef TEST_DOSBOX_X
  // The same, from what DOSBox-X answered by ID.
  std::vector<dos_result> results_of(const std::map<std::string, dos_answer>& answers) const {
    std::vector<dos_result> results(cases_.size());
    for (std::size_t i = 0; i < cases_.size(); ++i) {
      auto found = answers.find(id(i));
      if (found == answers.end()) continue;
      results[i] = {true, found->second.status,
                    cases_[i].mode == 'f' ? found->second.out : "", found->second.err};
    }
    return results;
  }
#endif

  const std::vector<dos_case>& cases() const { return cases_; }

 private:
  static std::string id(std::size_t index) {
    char name[16];
    std::snprintf(name, sizeof name, "C%05zu", index);
    return name;
  }

  fs::path root_;
  std::string group_;
  std::vector<dos_case> cases_;
  int responses_ = 0;
};

// Starts dosbox once on the directory: the directory as C:, the FAT image
// as A:, and DOSRUN.EXE carrying out PLAN.TXT. Empty when dosbox ran to its
// end, else what went wrong and what dosbox said.
[[maybe_unused]] std::string run_dosbox(const fs::path& root) {
  write_file(root / "DOSBOX.CNF",
             "[sdl]\noutput=surface\n"
             "[dosbox]\nmemsize=4\n"
             "[cpu]\ncore=normal\ncycles=max\n"
             "[mixer]\nnosound=true\n"
             "[speaker]\npcspeaker=false\n"
             "[autoexec]\n"
             "mount c \"" + root.string() + "\"\n"
             "imgmount a \"" + (root / "FAT.IMG").string() + "\" -t floppy\n"
             "c:\n"
             "DOSRUN.EXE PLAN.TXT\n"
             "exit\n");
  spawn_options options;
  options.environment = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                         "HOME=" + root.string(), "TZ=UTC0"};
  const spawn_result ran = spawn_program(
      TEST_TIMEOUT,
      {TEST_TIMEOUT, "600", TEST_DOSBOX, "-conf", (root / "DOSBOX.CNF").string(), "-exit"},
      options);
  if (ran.status == 0) return "";
  return "dosbox ended with status " + std::to_string(ran.status) + "\n" + ran.out + ran.err;
}

void set_time(const fs::path& path, time_t seconds) {
  utimbuf times{seconds, seconds};
  ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
}

// Runs one of the FAT image's tools; empty when it succeeded, else what it said.
std::string run_tool(const std::vector<std::string>& argv) {
  spawn_options options;
  // DOS keeps local time; with UTC the host's seconds become the same stamps
  // on the image as dosbox makes of them.
  options.environment = {"MTOOLS_SKIP_CHECK=1", "TZ=UTC0"};
  const spawn_result ran = spawn_program(argv[0], argv, options);
  return ran.status == 0 ? "" : argv[0] + ": " + ran.out + ran.err;
}

std::string time_pair_name(std::size_t pair, bool later) {
  return "T" + std::to_string(pair) + (later ? "B.TXT" : "A.TXT");
}

// The files the cases are asked about, in the directory that becomes C:.
struct fixture {
  fs::path root;
  std::size_t time_pairs = 0;
};

void make_fixture(fixture& files) {
const fs::path& root = files.root;
  write_file(root / "NOTES.TXT", "some notes\r\n");
  write_file(root / "LONGNAME.TXT", "8.3\r\n");
  write_file(root / "EMPTY.TXT", "");
  write_file(root / "TOOL.EXE", "MZ");
  write_file(root / "RUN.BAT", "@echo off\r\n");
  write_file(root / "WORDS.RSP", "abc\r\n");
  write_file(root / "NEST.RSP", "@WORDS.RSP\r\n");
  fs::create_directory(root / "DIR");
  fs::create_directory(root / "SUB.D");
  write_file(root / "SUB.D" / "TOOL.EXE", "MZ");
  fs::create_directory(root / "ONE");
  write_file(root / "ONE" / "ONLY.TXT", "w");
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
    files.time_pairs = i + 1;
  }

  // A FAT floppy image keeps the attributes that a host folder cannot.
  const fs::path image = root / "FAT.IMG";
  write_file(root / "ro.src", "read only\r\n");
  ASSERT_EQ(run_tool({TEST_MKFS_FAT, "-C", image.string(), "1440"}), "");
  for (const char* name : {"RO.TXT", "RW.TXT", "HID.TXT", "SYS.EXE"})
    ASSERT_EQ(run_tool({TEST_MCOPY, "-i", image.string(), (root / "ro.src").string(),
                        std::string("::") + name}), "");
  ASSERT_EQ(run_tool({TEST_MMD, "-i", image.string(), "::RODIR"}), "");
  ASSERT_EQ(run_tool({TEST_MATTRIB, "-i", image.string(), "+r", "::RO.TXT"}), "");
  ASSERT_EQ(run_tool({TEST_MATTRIB, "-i", image.string(), "+r", "::SYS.EXE"}), "");
  ASSERT_EQ(run_tool({TEST_MATTRIB, "-i", image.string(), "+r", "::RODIR"}), "");
  ASSERT_EQ(run_tool({TEST_MATTRIB, "-i", image.string(), "+h", "::HID.TXT"}), "");
  ASSERT_EQ(run_tool({TEST_MATTRIB, "-i", image.string(), "+s", "::SYS.EXE"}), "");
  fs::remove(root / "ro.src");
  // The files of the time rows again, on the image with their times kept
  // (mcopy -m): a DOS that dates the files of a host folder otherwise (DOSBox-X
  // gives them the time it loads them) still sees these.
  std::vector<std::string> timed = {"OLD.TXT",   "NEW.TXT",   "SAME1.TXT",
                                    "SAME2.TXT", "NEAR1.TXT", "NEAR2.TXT",
                                    "Y2037.TXT", "Y2038.TXT", "Y2050.TXT"};
  for (std::size_t i = 0; i < files.time_pairs; ++i)
    timed.insert(timed.end(), {time_pair_name(i, false), time_pair_name(i, true)});
  for (const std::string& leaf : timed)
    ASSERT_EQ(run_tool({TEST_MCOPY, "-m", "-i", image.string(), (root / leaf).string(),
                        "::" + leaf}), "");
}

// Status only, nothing printed: the bulk of the DOS answers.
struct answer {
  const char* tail;
  int status;
};

struct answers {
  const answer* first = nullptr;
  std::size_t count = 0;
};

template <std::size_t count>
constexpr answers all(const answer (&table)[count]) {
  return {table, count};
}

// One line on standard error, as the program writes it under DOS.
std::string diag(const std::string& message) {
  return crlf(dos_test_name + ": " + message + "\n");
}

// The rows of the case table that DOS can run: status, output and message
// the same as on every host, with DOS's program name and line ends.
void add_case_table(Plan& plan, const fixture&) {
  int from_table = 0, skipped_host = 0, skipped_name = 0, skipped_bracket = 0,
      skipped_words = 0;
  for (const cli_case& c : cli_cases) {
    const row_plan row = plan_row(dos_host, dos_test_name, c);
    if (row.fit == row_fit::host_files) ++skipped_host;
    if (row.fit == row_fit::bracket_form) ++skipped_bracket;
    if (row.fit == row_fit::invocation_name) ++skipped_name;
    if (row.fit != row_fit::runs) continue;
    std::vector<std::string> words(c.argv.begin() + 1, c.argv.end());
    if (!representable(words)) {
      ++skipped_words;
      continue;
    }
    std::string label = "table:";
    for (const std::string& a : c.argv) label += " [" + a + "]";
    plan.add_words(label, 'f', dos_test_name, words, c.status, crlf(row.out), crlf(row.err));
    ++from_table;
  }
  std::printf("case table: %d rows run in dosbox; left out: %d for this host's files, "
              "%d for an invocation name DOS cannot give, %d for the bracket form, "
              "%d for words DOS cannot carry\n",
              from_table, skipped_host, skipped_name, skipped_bracket, skipped_words);
  EXPECT_GT(from_table, 200);
}

const answer lookup_answers[] = {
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
    // DOS takes no blanks into a name: -x judges the name DOS opens, as -f
    // does. A trailing dot after an extension is refused by DOS.
    {"-x \"TOOL.EXE \"", 0},
    {"-f \"TOOL.EXE \"", 0},
    {"-x \"DIR\\..\\TOOL.EXE \"", 0},
    {"-x \"TOOL.EXE X\"", 0},
    {"-f \"NOTES.TXT X\"", 0},
    {"-x \"NOTES.TXT X\"", 1},
    {"-e NOTES.TXT.", 1},
    {"-f NOTES.TXT.", 1},
    {"-x TOOL.EXE.", 1},
};

const answer file_answers[] = {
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
    // A path through a regular file as if it were a directory names nothing.
    {"-e NOTES.TXT\\.", 1},
    {"-f NOTES.TXT\\.", 1},
    {"-e NOTES.TXT/.", 1},
    {"-f NOTES.TXT\\X\\..", 1},
    {"-x TOOL.EXE\\.", 1},
    {"-c NOTES.TXT\\..\\NUL", 1},
    {"NOTES.TXT\\. -ef NOTES.TXT", 1},
    {"-d DIR\\.", 0},
    {"-f DIR\\..\\NOTES.TXT", 0},
    {"-c DIR\\..\\NUL", 0},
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
    // Nor is a name of blanks alone, with long names or without.
    {"-e \" \"", 1},
    {"-d \" \"", 1},
    {"-d \"   \"", 1},
    {"-r \" \"", 1},
    {"-x \" \"", 1},
    {"\" \" -ef .", 1},
    // Without long names DOS cuts a name to 8.3 and opens that file.
    {"-e LONGNAME12.TXT", 0},
    {"LONGNAME.TXT -ef LONGNAME12.TXT", 0},
};

const answer fat_image_answers[] = {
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
};

const answer device_answers[] = {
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
    // A device has no modification time: neither newer nor older than a file.
    {"NOTES.TXT -nt NUL", 1},
    {"NUL -ot NOTES.TXT", 1},
    {"CON -nt NOTES.TXT", 1},
    {"NOTES.TXT -ot CON", 1},
};

const answer same_file_answers[] = {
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
    // A device answers to its name in any directory and with any
    // extension: all its spellings are one file, two devices are two.
    {"NUL -ef nul.txt", 0},
    {"NUL -ef DIR\\NUL", 0},
    {"CON -ef con.txt", 0},
    {"nul.txt -ef DIR\\nul.dat", 0},
    {"NUL -ef CON", 1},
    {"NUL -ef NOTES.TXT", 1},
    {"DIR\\NUL -ef DIR", 1},
    // The same three names in a row: a name's number stays the same.
    {"NOTES.TXT -ef EMPTY.TXT -o NOTES.TXT -ef NOTES.TXT", 0},
    {"NOTES.TXT -ef EMPTY.TXT -o EMPTY.TXT -ef NOTES.TXT", 1},
};

const answer time_answers[] = {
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
};

void add_times(Plan& plan, const fixture& files) {
  for (std::size_t i = 0; i < files.time_pairs; ++i) {
    const std::string early = time_pair_name(i, false), late = time_pair_name(i, true);
    plan.add_tail("time pair " + std::to_string(i), 'f', dos_test_name,
                  late + " -nt " + early, 0, "", "");
    plan.add_tail("time pair " + std::to_string(i), 'f', dos_test_name,
                  early + " -nt " + late, 1, "", "");
    plan.add_tail("time pair on A: " + std::to_string(i), 'f', dos_test_name,
                  "A:" + late + " -nt A:" + early, 0, "", "");
    plan.add_tail("time pair on A: " + std::to_string(i), 'f', dos_test_name,
                  "A:" + early + " -nt A:" + late, 1, "", "");
  }
  // The same questions of the copies on the FAT image: every name on A:.
  for (const answer& a : time_answers) {
    std::string tail;
    std::istringstream words(a.tail);
    for (std::string word; words >> word;) {
      if (word[0] != '-') word = word.size() > 1 && word[1] == ':' ? "A" + word.substr(1) : "A:" + word;
      tail += (tail.empty() ? "" : " ") + word;
    }
    plan.add_tail("dos, on A: " + tail, 'f', dos_test_name, tail, a.status, "", "");
  }
}

const answer command_line_answers[] = {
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
    // "*" matches names with an extension too, with long names or without.
    {"ONE\\* = ONE\\ONLY.TXT", 0},
    {"ONE\\O* = ONE\\ONLY.TXT", 0},
    {"ONE\\*.* = ONE\\ONLY.TXT", 0},
};

void add_command_line(Plan& plan, const fixture&) {
  // Quotes and the backslashes before them, read as on Windows.
  for (const command_words_case& c : command_words_cases)
    plan.add_tail(std::string("one word of ") + c.text, 'f', dos_test_name,
                  command_words_line(c), 0, "", "");
  plan.add_tail("wildcard order, first name", 'f', dos_test_name, "x WILD\\*.LOG", 1, "",
                diag("WILD\\E.LOG: binary operator expected"));
  plan.add_tail("wildcard order, second name", 'f', dos_test_name, "( WILD\\*.TXT", 1, "",
                diag("')' expected, found WILD\\AA.TXT"));
}

const answer response_file_answers[] = {
    // A response file that cannot be read stays a word; quoted, "@" is text.
    {"@NOFILE = \"@NOFILE\"", 0},
    {"-l @NOFILE -eq 7", 0},
    {"-l @WORDS.RSP -eq 3", 0},
    {"\"@WORDS.RSP\" = \"@WORDS.RSP\"", 0},
    {"@NEST.RSP = \"@WORDS.RSP\"", 0},  // response files do not nest
    // A device is read until it gives a zero byte or Ctrl-Z; dosbox's NUL
    // gives nothing else, so it is an empty response file.
    {"@NUL", 1},
    {"@NUL x", 0},
    {"-n @NUL", 0},
    {"@PRN", 1},
    {"@LPT1", 1},
    {"@DIR\\NUL.TXT", 1},
};

void add_response_files(Plan& plan, const fixture& files) {
  // Words of a response file stand where the file's name stood.
  plan.add_tail("words from a file, then the tail", 'f', dos_test_name,
                "@" + plan.add_response_file({"-l", "abc"}) + " -eq 3", 0, "", "");
  plan.add_tail("the tail, then words from a file", 'f', dos_test_name,
                "-l @" + plan.add_response_file({"abcd", "-eq", "3"}), 1, "", "");
  write_file(files.root / "CRLF.RSP", "-l \"a\r\nb\" -eq 4\r\n");
  plan.add_tail("a line end inside quotes stays", 'f', dos_test_name, "@CRLF.RSP", 0, "", "");
  write_file(files.root / "CTRLZ.RSP", std::string("-l abc\x1a -eq 9\r\n"));
  plan.add_tail("Ctrl-Z ends a response file", 'f', dos_test_name, "@CTRLZ.RSP -eq 3", 0, "",
                "");
  write_file(files.root / "ZERO.RSP", std::string("-l abc\0 -eq 9\r\n", 15));
  plan.add_tail("a zero byte ends a response file", 'f', dos_test_name, "@ZERO.RSP -eq 3", 0,
                "", "");
  // The text of response files is bounded, blanks included: 131 072 bytes.
  write_file(files.root / "BOUND.RSP", std::string(131071, ' ') + "x");
  plan.add_tail("a response file of the bound", 'f', dos_test_name, "@BOUND.RSP", 0, "", "");
  write_file(files.root / "PAST.RSP", std::string(131071, ' ') + "xy");
  plan.add_tail("a response file a byte past the bound", 'f', dos_test_name, "@PAST.RSP", 1,
                "", no_room_for_words);
}

void add_output(Plan& plan, const fixture&) {
  plan.add_tail("version line ends in CR LF", 'f', dos_test_name, "--version", 0,
                "test - " TEST_VERSION_TEXT "\r\n", "");
  plan.add_tail("started by a lower-case path, named in upper case", 'f', "c:\\test.exe",
                "a b", 1, "", diag("argument expected"));
  // Write errors are no errors: the status stands.
  plan.add_tail("--version with output closed", 'x', dos_test_name, "--version", 0, "", "");
  plan.add_tail("--help with output closed", 'x', dos_test_name, "--help", 0, "", "");
}

// -t: only the console is a terminal; NUL and files are not.
void add_terminal(Plan& plan, const fixture&) {
  const struct {
    const char* label;
    char mode;
    const char* tail;
    int status;
  } rows[] = {
      {"-t last, output on the console", 'c', "x -a -t", 0},
      {"-t 1, output on the console", 'c', "-t 1", 0},
      {"-t 0, the console's input", 'c', "-t 0", 0},
      {"-t 2, errors to a file", 'c', "-t 2", 1},
      {"-t last, output to NUL", 'n', "x -a -t", 1},
      {"-t 1, output to NUL", 'n', "-t 1", 1},
      {"-t 1, output to a file", 'f', "-t 1", 1},
      {"-t 5, not open", 'c', "-t 5", 1},
      {"-t 65537, no handle", 'c', "-t 65537", 1},
      {"-t 65536, would wrap to 0", 'c', "-t 65536", 1},
      {"-t 4294967297, would wrap to 1", 'c', "-t 4294967297", 1},
      {"-t -4294967295, would wrap to 1", 'c', "-t -4294967295", 1},
      {"-t -1, negative", 'c', "-t -1", 1},
      {"-t 0001, leading zeros", 'c', "-t 0001", 0},
      {"-t 4294967297 is still the operand", 'c', "-t 4294967297 -o x", 0},
  };
  for (const auto& row : rows)
    plan.add_tail(row.label, row.mode, dos_test_name, row.tail, row.status, "", "");
}

// "x LINK x … x", operands long.
std::vector<std::string> chain_of(int operands, const std::string& link) {
  std::vector<std::string> words = {"x"};
  while (static_cast<int>(words.size()) < operands) words.insert(words.end(), {link, "x"});
  return words;
}

// depth groups around "x", after the words.
std::vector<std::string> with_groups(std::vector<std::string> words, int depth) {
  words.insert(words.end(), static_cast<std::size_t>(depth), "(");
  words.push_back("x");
  words.insert(words.end(), static_cast<std::size_t>(depth), ")");
  return words;
}

// A 5 501-operand chain joined by "-a" to what follows.
std::vector<std::string> long_chain_and() {
  std::vector<std::string> words = chain_of(5501, "-a");
  words.push_back("-a");
  return words;
}

// Long argument lists through response files, and deep nesting.
void add_memory(Plan& plan, const fixture&) {
  std::vector<std::string> chain = chain_of(3001, "-a");
  plan.add_words("3 001-operand chain", 'f', dos_test_name, chain, 0, "", "");
  chain.back() = "";
  plan.add_words("3 001-operand chain, last operand empty", 'f', dos_test_name, chain, 1, "",
                 "");

  std::vector<std::string> groups = with_groups({}, 2900);
  plan.add_words("2 900 nested groups", 'f', dos_test_name, groups, 0, "", "");
  groups.pop_back();
  plan.add_words("2 900 open groups, one left open", 'f', dos_test_name, groups, 1, "",
                 diag("argument expected"));
  // Nesting past the 64 levels kept aside takes memory by the level, not by
  // the whole argument list, so a long chain leaves room for it.
  for (int depth : {64, 65, 200})
    plan.add_words("5 501-operand chain, then " + std::to_string(depth) + " groups", 'f',
                   dos_test_name, with_groups(long_chain_and(), depth), 0, "", "");

  std::vector<std::string> too_many(20000, "x");
  plan.add_words("an argument list that cannot fit", 'f', dos_test_name, too_many, 1, "",
                 no_room_for_words);
}

// Across the edge of memory, for words and for the grammar's groups: each
// run is either evaluated or refused with one line, never anything else.
void add_memory_edge(Plan& plan, const fixture&) {
  for (int operands = 5601; operands <= 6601; operands += 50)
    plan.add_words("chain near the edge: " + std::to_string(operands), 'f', dos_test_name,
                   chain_of(operands, "-o"), -1, "", "");
  for (int depth = 2900; depth <= 3500; depth += 25)
    plan.add_words("groups near the edge: " + std::to_string(depth), 'f', dos_test_name,
                   with_groups({}, depth), -1, "", "");
  // A long chain, then groups: the nesting takes what the words leave.
  for (int depth = 200; depth <= 600; depth += 25)
    plan.add_words("5 501-operand chain, then groups near the edge: " + std::to_string(depth),
                   'f', dos_test_name, with_groups(long_chain_and(), depth), -1, "", "");
}

// Long names where DOS offers them, today's 8.3 names where it does not.
void add_long_names(Plan& plan, const fixture& files) {
  make_long_name_fixture(files.root);
  for (std::size_t i = 0; i < long_name_row_count; ++i) {
    const long_name_row& row = long_name_rows[i];
    plan.add_tail(std::string("long names: ") + row.tail, 'f', dos_test_name, row.tail,
                  long_names_offered ? row.with : row.without, "", "");
  }
  int patterns = 0;
  for (const long_path_row& row : long_path_rows()) {
    const std::string label = "long names, " + row.label;
    const int status = long_names_offered ? row.with : row.without;
    if (!row.raw) {
      plan.add_words(label, 'f', dos_test_name, row.words, status, "", "");
      continue;
    }
    // Too long for the tail, and quoted they would be text: a response file
    // of their own, the words as they are.
    std::string text;
    for (const std::string& word : row.words) text += word + " ";
    const std::string name = "PAT" + std::to_string(++patterns) + ".RSP";
    write_file(files.root / name, text + "\r\n");
    plan.add_tail(label, 'f', dos_test_name, "@" + name, status, "", "");
  }
}

// Names longer than DOS takes are no files; the lookup does not go past
// them either.
void add_name_lengths(Plan& plan, const fixture&) {
  for (std::size_t length : {120u, 127u, 128u, 200u, 300u}) {
    const std::string name(length, 'N');
    plan.add_words("-e, a name of " + std::to_string(length), 'f', dos_test_name,
                   {"-e", name}, 1, "", "");
    plan.add_words("-x, a name of " + std::to_string(length), 'f', dos_test_name,
                   {"-x", name}, 1, "", "");
    plan.add_words("-ef, a name of " + std::to_string(length), 'f', dos_test_name,
                   {"C:\\" + name, "-ef", "C:\\" + name}, 1, "", "");
  }
}

// A group: its status-only rows, and a function adding its other cases.
struct dos_group {
  const char* name;  // the test's name
  answers rows;
  void (*add)(Plan& plan, const fixture& files);
};

const dos_group dos_groups[] = {
    {"CaseTable", {}, add_case_table},
    {"ExecutableLookup", all(lookup_answers), nullptr},
    {"Files", all(file_answers), nullptr},
    {"FatImage", all(fat_image_answers), nullptr},
    {"Devices", all(device_answers), nullptr},
    {"SameFile", all(same_file_answers), nullptr},
    {"Times", all(time_answers), add_times},
    {"CommandLine", all(command_line_answers), add_command_line},
    {"ResponseFiles", all(response_file_answers), add_response_files},
    {"Output", {}, add_output},
    {"Terminal", {}, add_terminal},
    {"Memory", {}, add_memory},
    {"MemoryEdge", {}, add_memory_edge},
    {"NameLengths", {}, add_name_lengths},
    {"LongNames", {}, add_long_names},
};

// Every group's cases go into one plan, and one dosbox session runs them all:
// it is the start-up that costs.
class Dosbox : public ::testing::TestWithParam<dos_group> {
 public:
  static void SetUpTestSuite() {
    char name[] = "/tmp/tdos.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    files_.root = name;
    fs::copy_file(TEST_DOS_PROGRAM, files_.root / "TEST.EXE");
    fs::copy_file(TEST_DOS_RUNNER, files_.root / "DOSRUN.EXE");
    make_fixture(files_);
    if (HasFatalFailure()) return;
    plan_ = std::make_unique<Plan>(files_.root);
    for (const dos_group& group : dos_groups) {
      plan_->begin_group(group.name);
      for (std::size_t i = 0; i < group.rows.count; ++i) {
        const answer& a = group.rows.first[i];
        plan_->add_tail(std::string("dos: ") + a.tail, 'f', dos_test_name, a.tail, a.status,
                        "", "");
      }
      if (group.add != nullptr) group.add(*plan_, files_);
    }
    error_ = plan_->write();
#ifdef TEST_DOSBOX_X
    std::map<std::string, dos_answer> answers;
    if (error_.empty())
      answers = dosbox_x_run(files_.root, plan_->lines(), long_names_offered, &error_);
    results_ = plan_->results_of(answers);
#else
    if (error_.empty()) error_ = run_dosbox(files_.root);
    results_ = plan_->read_results();
#endif
    std::printf("dosbox ran %zu cases\n", plan_->cases().size());
  }

  static void TearDownTestSuite() {
    if (kept_ || plan_ == nullptr) {
      std::printf("kept for inspection: %s\n", files_.root.c_str());
    } else {
      std::error_code ignored;
      fs::remove_all(files_.root, ignored);
    }
    plan_.reset();
  }

 protected:
  void TearDown() override { kept_ = kept_ || HasFailure(); }

  // Checks every case of the group against what the runner recorded.
  static void check_group(const std::string& group) {
    ASSERT_NE(plan_, nullptr) << "the fixture could not be made";
    ASSERT_EQ(error_, "");
    int cases = 0, fitted = 0, refused = 0;
    for (std::size_t i = 0; i < plan_->cases().size(); ++i) {
      const dos_case& c = plan_->cases()[i];
      if (c.group != group) continue;
      ++cases;
      const dos_result& r = results_[i];
      SCOPED_TRACE(c.label + "  [" + c.tail + "]");
      int status = c.status;
#ifdef TEST_DOSBOX_X
      if (const emulator_difference* d = dosbox_x_difference(c.label, long_names_offered)) {
        if (d->status == skipped) continue;
        status = d->status;
      }
#endif
      ASSERT_TRUE(r.ran) << "no result: the runner stopped early";
      if (c.status == -1) {
        // Printed, so that the log shows where memory runs out today.
        std::printf("%s: %s\n", c.label.c_str(), r.status == "0" ? "evaluated" : "refused");
        EXPECT_EQ(r.out, "");
        if (r.status == "0") {
          EXPECT_EQ(r.err, "");
          ++fitted;
        } else {
          EXPECT_EQ(r.status, "1");
          EXPECT_TRUE(r.err == no_room_for_words || r.err == no_room_for_groups) << r.err;
          ++refused;
        }
        continue;
      }
      EXPECT_EQ(r.status, std::to_string(status));
      EXPECT_EQ(r.out, c.out);
      EXPECT_EQ(r.err, c.err);
    }
    EXPECT_GT(cases, 0);
    // Runs across the edge of memory: some fit, some do not.
    if (fitted + refused > 0) {
      EXPECT_GT(fitted, 0);
      EXPECT_GT(refused, 0);
    }
  }

  static inline fixture files_;
  static inline std::unique_ptr<Plan> plan_;
  static inline std::vector<dos_result> results_;
  static inline std::string error_;
  static inline bool kept_ = false;
};

TEST_P(Dosbox, Answers) { check_group(GetParam().name); }

// A failure shows the group by its name.
void PrintTo(const dos_group& group, std::ostream* out) { *out << group.name; }

std::string group_name(const ::testing::TestParamInfo<dos_group>& group) {
  return group.param.name;
}

INSTANTIATE_TEST_SUITE_P(Group, Dosbox, ::testing::ValuesIn(dos_groups), group_name);

}  // namespace
