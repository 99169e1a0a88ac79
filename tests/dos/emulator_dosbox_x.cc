// SPDX-License-Identifier: MIT
#include "emulator_dosbox_x.h"

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "file_text.h"
#include "spawn.h"

namespace fs = std::filesystem;

namespace {

// A session ends on this console line; every answer line starts with the
// same mark (DOSRUN.EXE /C writes "#=# ID STATUS" to the console and
// "#=# ID" to the printer before each case).
const std::string mark = "#=# ";
const std::string end_line = mark + "END";

// Node, which runs the emulator, never runs as root: where the tests do,
// it becomes "nobody", and what it reads or writes is handed to that user.
struct unprivileged {
  // True when the tests run with effective user ID 0; only then does prepare look up "nobody", and
  // only then do hand_over and run change owners or switch users.
  bool needed = geteuid() == 0;
  uid_t uid = 0;
  gid_t gid = 0;
};

// Gives top and every entry beneath it to user.uid and user.gid, using lchown so a symbolic link
// itself changes owner and its target is left alone. It stops at the first entry it cannot change.
// failure is written only when false is returned.
bool hand_over(const fs::path& top, const unprivileged& user, std::string* failure) {
  if (!user.needed) return true;
  std::error_code error;
  if (lchown(top.c_str(), user.uid, user.gid) != 0) {
    *failure = "cannot hand " + top.string() + " to nobody";
    return false;
  }
  // The error_code overloads keep a directory that cannot be read from throwing; the loop simply
  // stops, and the error is reported below.
  for (fs::recursive_directory_iterator it(top, error), end; !error && it != end;
       it.increment(error)) {
    if (lchown(it->path().c_str(), user.uid, user.gid) != 0) {
      *failure = "cannot hand " + it->path().string() + " to nobody";
      return false;
    }
  }
  // This is also reached after a complete walk, when error is clear and the result is true.
  if (error) *failure = "cannot hand " + top.string() + " to nobody: " + error.message();
  return !error;
}

// prepare must succeed before run is called. Each run rebuilds work_/c from drive_c_ and gets a
// fresh sessionN directory for its output, and the destructor deletes work_ with everything in it.
class Runner {
 public:
  Runner(fs::path drive_c, bool long_names)
      : drive_c_(std::move(drive_c)), long_names_(long_names) {}

  // The major version is parsed from "vMAJOR." in the --version output, so "v20.11.0" gives 20.
  // Failures of mkdtemp are reported through failure, but the copies below use the throwing
  // overloads and raise filesystem_error instead.
  bool prepare(std::string* failure) {
    spawn_result version = spawn_program(TEST_NODE, {TEST_NODE, "--version"});
    int major = 0;
    if (version.status != 0 || std::sscanf(version.out.c_str(), "v%d.", &major) != 1) {
      *failure = "cannot run " TEST_NODE " --version: " + version.err;
      return false;
    }
    if (major < 20) {
      // Older Node has no permission model, and the emulator never runs
      // without it.
      *failure = "Node " + version.out.substr(0, version.out.find('\n')) + " at " TEST_NODE
                 " is too old: DOSBox-X runs only under Node 20 or later";
      return false;
    }
    if (user_.needed) {
      const passwd* nobody = getpwnam("nobody");
      if (nobody == nullptr) {
        *failure = "running as root, and there is no user \"nobody\" to run Node as";
        return false;
      }
      user_.uid = nobody->pw_uid;
      user_.gid = nobody->pw_gid;
    }
    // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array, not a string
    // literal.
    char name[] = "/tmp/tdosx.XXXXXX";
    if (mkdtemp(name) == nullptr) {
      *failure = "cannot make a working directory";
      return false;
    }
    // work_ is set only once the directory exists, so the destructor never removes a path that was
    // not made here.
    work_ = name;
    // The package and the driver are copied where Node may read them, since
    // the build tree may lie where "nobody" cannot look.
    fs::create_directory(work_ / "package");
    for (const char* file : {"emulators.js", "wdosbox-x.js", "wdosbox-x.wasm"})
      fs::copy_file(fs::path(TEST_DOSBOX_X_DIST) / file, work_ / "package" / file);
    fs::copy_file(TEST_DOSBOX_X_DRIVER, work_ / "package" / "driver.js");
    return true;
  }

  ~Runner() {
    std::error_code ignored;
    if (!work_.empty()) fs::remove_all(work_, ignored);
  }

  // Runs the lines in one session; adds what was answered.
  session_end run(const std::vector<std::string>& lines,
                  std::map<std::string, dos_answer>* answers) {
    // A session_end starts as kind other, so each early return below reports a failure that stops
    // the whole schedule.
    session_end end;
    // A copy of C: for each session, beside the package: Node may read one
    // tree only (it takes the first --allow-fs-read alone).
    const fs::path drive = work_ / "c";
    std::error_code error;
    // The previous session's copy is removed first, so files a session wrote on C: never reach the
    // next one.
    fs::remove_all(drive, error);
    fs::copy(drive_c_, drive, fs::copy_options::recursive, error);
    if (error) {
      end.message = "cannot copy " + drive_c_.string() + ": " + error.message();
      return end;
    }
    std::string plan;
    // Every line, the last included, ends in CRLF, because DOSRUN starts a case only when it reads
    // '\n'; a last line without one would never run.
    for (const std::string& line : lines) plan += line + "\r\n";
    write_file(drive / "PLAN.TXT", plan);
    fs::create_directories(drive / ".jsdos");
    write_file(drive / ".jsdos" / "dosbox.conf", config());
    // The counter is pre-incremented, so the first output directory is session1. Each session
    // reads only its own directory, never an older session's console or printer files.
    const fs::path out = work_ / ("session" + std::to_string(++sessions_));
    fs::create_directory(out);
    // The handover comes after every file of this session is written, so the package, the fresh C:
    // and the new output directory all belong to the user Node runs as.
    if (!hand_over(work_, user_, &end.message)) return end;

    const fs::path package = work_ / "package";
    // No new privileges, whoever runs the tests: nothing Node or the emulator
    // starts could gain any through a set-id file or file capabilities.
    std::vector<std::string> argv = {TEST_SETPRIV, "--no-new-privs"};
    // As root, setpriv switches the real and effective IDs to nobody and drops the supplementary
    // groups before Node starts.
    if (user_.needed)
      argv.insert(argv.end(), {"--reuid=" + std::to_string(user_.uid),
                               "--regid=" + std::to_string(user_.gid), "--clear-groups"});
    // "--" ends setpriv's own options, so the Node flags that follow are passed through untouched.
    argv.push_back("--");
    argv.insert(argv.end(),
                {TEST_NODE, "--experimental-permission", "--no-warnings",
                 // A trailing slash grants the directory's whole tree.
                 "--allow-fs-read=" + work_.string() + "/",
                 "--allow-fs-write=" + out.string() + "/", (package / "driver.js").string(),
                 package.string(), drive.string(), out.string(), end_line});
    const spawn_result result = spawn_program(argv[0], argv);
    // Answers are read whatever the status, so rows answered before a crash are kept and the
    // schedule retries only the rest.
    read_answers(out, answers);
    if (result.status == 0) {
      end.kind = session_end::done;
    } else if (result.status == 3) {
      end.kind = session_end::crashed;
    } else {
      end.message = "DOSBox-X session ended with status " + std::to_string(result.status) +
                    (result.signal != 0 ? ", signal " + std::to_string(result.signal) : "") +
                    ": " + result.err;
    }
    return end;
  }


 private:
  // The autoexec mounts the session's directory as C:, and mounts FAT.IMG as floppy A: when
  // drive_c_ has one. It then echoes the BEGIN mark, runs DOSRUN in /C mode and echoes end_line.
  // lfn follows long_names_.
  std::string config() const {
    std::string autoexec = "@echo off\r\nmount c .\r\n";
    if (fs::exists(drive_c_ / "FAT.IMG")) autoexec += "imgmount a FAT.IMG -t floppy\r\n";
    return "[sdl]\r\nautolock=false\r\n"
           "[cpu]\r\ncore=normal\r\ncycles=max\r\n"
           "[dos]\r\nlfn=" + std::string(long_names_ ? "true" : "false") + "\r\n"
           // Without a printer DOSBox-X knows no PRN or LPT1; the runner
           // sends standard error there.
           "[parallel]\r\nparallel1=file\r\n"
           "[autoexec]\r\n" + autoexec +
           "c:\r\necho " + mark + "BEGIN\r\nDOSRUN.EXE PLAN.TXT /C\r\necho " + end_line + "\r\n";
  }

  // The console: "#=# BEGIN", then each case's standard output followed by
  // "#=# ID STATUS". The printer: "#=# ID", then that case's standard error.
  static void read_answers(const fs::path& out, std::map<std::string, dos_answer>* answers) {
    const std::string console = read_file(out / "console.txt");
    // Without the BEGIN line nothing is read, not even the printer files.
    std::size_t at = console.find(mark + "BEGIN\r\n");
    if (at == std::string::npos) return;
    // The 7 is the length of "BEGIN\r\n", so at now points at the first case's output.
    at += mark.size() + 7;
    // Text between at and the next mark is one case's output. For example, "#=# BEGIN\r\nhi\r\n#=#
    // A1 0\r\n#=# END\r\n" gives A1 status "0" and out "hi\r\n". END has no blank, which ends the
    // loop.
    for (std::size_t next; (next = console.find(mark, at)) != std::string::npos;) {
      const std::size_t line_end = console.find("\r\n", next);
      if (line_end == std::string::npos) break;
      const std::string line = console.substr(next + mark.size(), line_end - next - mark.size());
      const std::size_t blank = line.find(' ');
      if (blank == std::string::npos) break;  // the end line
      // operator[] creates the entry or overwrites one left by an earlier session for the same ID.
      dos_answer& answer = (*answers)[line.substr(0, blank)];
      answer.status = line.substr(blank + 1);
      answer.out = console.substr(at, next - at);
      at = line_end + 2;
    }
    std::vector<fs::path> printed;
    for (const fs::directory_entry& entry : fs::directory_iterator(out))
      if (entry.path().extension() == ".prt") printed.push_back(entry.path());
    // The printer files are joined in sorted path order.
    std::sort(printed.begin(), printed.end());
    std::string printer;
    for (const fs::path& file : printed) printer += read_file(file);
    // Each "#=# ID" line starts a block that runs up to the next mark or to the end of the text.
    // That block is the case's standard error.
    for (std::size_t next = printer.find(mark); next != std::string::npos;) {
      const std::size_t line_end = printer.find("\r\n", next);
      if (line_end == std::string::npos) break;
      const std::string id = printer.substr(next + mark.size(), line_end - next - mark.size());
      const std::size_t after = printer.find(mark, line_end);
      auto found = answers->find(id);
      // Standard error is kept only for IDs that already have a console status line; a case cut
      // short by a crash leaves no entry.
      if (found != answers->end())
        found->second.err = printer.substr(line_end + 2, after == std::string::npos
                                                             ? std::string::npos
                                                             : after - line_end - 2);
      next = after;
    }
  }

  // This is the source tree; each session works on a copy of it, so the source is never changed.
  fs::path drive_c_;
  bool long_names_;
  unprivileged user_;
  fs::path work_;
  int sessions_ = 0;
};

}  // namespace

// Sessions are scheduled through run_in_sessions with Runner::run as the callback. The answers are
// returned even when failure is set, and the runner's destructor deletes the working directory on
// every path out.
std::map<std::string, dos_answer> dosbox_x_run(const fs::path& drive_c,
                                               const std::vector<std::string>& plan,
                                               bool long_names, std::string* failure) {
  Runner runner(drive_c, long_names);
  if (!runner.prepare(failure)) return {};
  schedule_result result = run_in_sessions(
      plan, [&runner](const std::vector<std::string>& lines, dos_answers* answers) {
        return runner.run(lines, answers);
      });
  *failure = result.failure;
  for (const std::string& id : result.given_up)
    std::printf("%s: no answer after %d sessions, each ended by the emulator's crash\n",
                id.c_str(), tries_per_row);
  std::printf("DOSBox-X (long names %s): %d sessions, %d ended by the emulator's crash\n",
              long_names ? "on" : "off", result.sessions, result.crashes);
  return std::move(result.answers);
}

// --- Rows that answer otherwise ----------------------------------------------

namespace {

const char* const load_time =
    "DOSBox-X gives every file it loads from its bundle the time of loading, so the "
    "host's times do not reach C: (the same rows on the FAT image A: keep theirs)";
const char* const blank_in_name =
    "with long names a blank is part of the name, so DOS opens no file TOOL.EXE or "
    "NOTES.TXT for it";
const char* const trailing_dot =
    "with long names trailing dots are dropped, as the long-name file systems store "
    "names: NOTES.TXT. is NOTES.TXT";
const char* const no_truncation =
    "with long names LONGNAME12.TXT is a name of its own, not LONGNAME.TXT cut to 8.3";

const char* const long_path_refused =
    "DOSBox-X refuses its long-name calls (AX=7160h, 714Eh, 716Ch) for a path of 256 "
    "characters or more, though long names allow 259: the file tests reach such a file "
    "through its directory's short name, but the start-up opens a response file by the "
    "name given alone";

// Each entry pairs an exact row label with a long-name mode (-1 means either), the status expected
// under DOSBox-X (or skipped) and the reason.
const emulator_difference differences[] = {
    {"dos: NEW.TXT -nt OLD.TXT", -1, skipped, load_time},
    {"dos: OLD.TXT -nt NEW.TXT", -1, skipped, load_time},
    {"dos: OLD.TXT -ot NEW.TXT", -1, skipped, load_time},
    {"dos: NEW.TXT -ot OLD.TXT", -1, skipped, load_time},
    {"dos: SAME1.TXT -nt SAME2.TXT", -1, skipped, load_time},
    {"dos: SAME1.TXT -ot SAME2.TXT", -1, skipped, load_time},
    {"dos: NEAR2.TXT -nt NEAR1.TXT", -1, skipped, load_time},
    {"dos: NEAR1.TXT -ot NEAR2.TXT", -1, skipped, load_time},
    {"dos: C:\\NEW.TXT -nt c:/old.txt", -1, skipped, load_time},
    {"dos: Y2038.TXT -nt Y2037.TXT", -1, skipped, load_time},
    {"dos: Y2050.TXT -nt Y2038.TXT", -1, skipped, load_time},
    {"dos: Y2037.TXT -nt Y2050.TXT", -1, skipped, load_time},
    {"dos: Y2050.TXT -ot NEW.TXT", -1, skipped, load_time},
    {"dos: OLD.TXT -ot Y2050.TXT", -1, skipped, load_time},
    {"time pair 0", -1, skipped, load_time},
    {"time pair 1", -1, skipped, load_time},
    {"time pair 2", -1, skipped, load_time},
    {"time pair 3", -1, skipped, load_time},
    {"time pair 4", -1, skipped, load_time},
    {"time pair 5", -1, skipped, load_time},
    {"time pair 6", -1, skipped, load_time},
    {"dos: -x \"TOOL.EXE X\"", 1, 1, blank_in_name},
    {"dos: -f \"NOTES.TXT X\"", 1, 1, blank_in_name},
    {"dos: -e NOTES.TXT.", 1, 0, trailing_dot},
    {"dos: -f NOTES.TXT.", 1, 0, trailing_dot},
    {"dos: -x TOOL.EXE.", 1, 0, trailing_dot},
    {"dos: -e LONGNAME12.TXT", 1, 1, no_truncation},
    {"dos: LONGNAME.TXT -ef LONGNAME12.TXT", 1, 1, no_truncation},
    {"long names, a full path of 259 in a directory: a response file", 1, 1,
     long_path_refused},
};

}  // namespace

// Returns the first entry whose label matches exactly and whose mode fits. The pointer is into the
// static table, so it stays valid for the whole program.
const emulator_difference* dosbox_x_difference(const std::string& label, bool long_names) {
  for (const emulator_difference& d : differences)
    if (label == d.label && (d.long_names == -1 || d.long_names == (long_names ? 1 : 0)))
      return &d;
  return nullptr;
}
