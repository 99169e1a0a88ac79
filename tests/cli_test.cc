// Runs the built program as a child process against the case table, in a
// fixture directory holding one file of each kind the operators tell apart.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <ftw.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli_cases.h"
#include "spawn.h"

namespace {

std::string program_path() {
  const char* from_env = std::getenv("TEST_PROGRAM");
  return from_env != nullptr ? from_env : TEST_PROGRAM_PATH;
}

std::string usage_text(const std::string& name) {
  return "Usage: " + name + " EXPRESSION\n"
         "  or:  [ EXPRESSION ]\n"
         "  or:  " + name + " OPTION\n"
         "\n"
         "  --help      display this help and exit\n"
         "  --version   output version information and exit\n"
         "\n"
         "EXPRESSION is true or false and sets exit status.  It is one of:\n"
         "\n"
         "  ( EXPRESSION )               EXPRESSION is true\n"
         "  ! EXPRESSION                 EXPRESSION is false\n"
         "  EXPRESSION1 -a EXPRESSION2   both EXPRESSION1 and EXPRESSION2 are true\n"
         "  EXPRESSION1 -o EXPRESSION2   either EXPRESSION1 or EXPRESSION2 is true\n"
         "\n"
         "  [-n] STRING          the length of STRING is non-zero\n"
         "  -z STRING            the length of STRING is zero\n"
         "  STRING1 = STRING2    the strings are equal\n"
         "  STRING1 != STRING2   the strings are not equal\n"
         "\n"
         "  INTEGER1 -eq INTEGER2   INTEGER1 is equal to INTEGER2\n"
         "  INTEGER1 -ge INTEGER2   INTEGER1 is greater than or equal to INTEGER2\n"
         "  INTEGER1 -gt INTEGER2   INTEGER1 is greater than INTEGER2\n"
         "  INTEGER1 -le INTEGER2   INTEGER1 is less than or equal to INTEGER2\n"
         "  INTEGER1 -lt INTEGER2   INTEGER1 is less than INTEGER2\n"
         "  INTEGER1 -ne INTEGER2   INTEGER1 is not equal to INTEGER2\n"
         "\n"
         "  FILE1 -ef FILE2   FILE1 and FILE2 have the same device and inode numbers\n"
         "  FILE1 -nt FILE2   FILE1 is newer (modification date) than FILE2\n"
         "  FILE1 -ot FILE2   FILE1 is older than FILE2\n"
         "\n"
         "  -G FILE     FILE exists and is owned by the effective group ID\n"
         "  -L FILE     FILE exists and is a symbolic link\n"
         "  -O FILE     FILE exists and is owned by the effective user ID\n"
         "  -S FILE     FILE exists and is a socket\n"
         "  -b FILE     FILE exists and is block special\n"
         "  -c FILE     FILE exists and is character special\n"
         "  -d FILE     FILE exists and is a directory\n"
         "  -e FILE     FILE exists\n"
         "  -f FILE     FILE exists and is a regular file\n"
         "  -g FILE     FILE exists and is set-group-ID\n"
         "  -k FILE     FILE exists and has its sticky bit set\n"
         "  -p FILE     FILE exists and is a named pipe\n"
         "  -r FILE     FILE exists and is readable\n"
         "  -s FILE     FILE exists and has a size greater than zero\n"
         "  -t          standard output is opened on a terminal\n"
         "  -t FD       file descriptor FD is opened on a terminal\n"
         "  -u FILE     FILE exists and its set-user-ID bit is set\n"
         "  -w FILE     FILE exists and is writable\n"
         "  -x FILE     FILE exists and is executable\n"
         "\n"
         "  --help      display this help and exit\n"
         "  --version   output version information and exit\n"
         "\n"
         "Beware that parentheses need to be escaped by backslashes for shells.\n"
         "INTEGER may also be -l STRING, which evaluates to the length of STRING.\n";
}

std::string describe(const std::vector<std::string>& argv) {
  std::string text;
  for (const std::string& a : argv) text += "[" + a + "] ";
  return text;
}

void make_file(const std::string& path, const char* content, mode_t mode) {
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr) << path;
  std::fputs(content, f);
  std::fclose(f);
  ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

void set_mtime(const std::string& path, time_t seconds, long nanoseconds) {
  timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

class Cli : public ::testing::Test {
 protected:
  static std::string root;

  // A short path: a socket's name must fit in sun_path.
  static void SetUpTestSuite() {
    char name[] = "/tmp/tcli.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root = name;
    auto at = [](const char* leaf) { return root + "/" + leaf; };

    ASSERT_EQ(mkdir(at("dir").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(at("sticky").c_str(), 0755), 0);
    ASSERT_EQ(chmod(at("sticky").c_str(), 01777), 0);
    make_file(at("file"), "data\n", 0644);
    make_file(at("empty"), "", 0644);
    make_file(at("exec"), "#!/bin/sh\n", 0755);
    make_file(at("noperm"), "x", 0);
    make_file(at("setuid"), "x", 04755);
    make_file(at("setgid"), "x", 02755);
    make_file(at("foreign"), "x", 0644);
    ASSERT_EQ(chown(at("foreign").c_str(), 12345, 12345), 0) << "needs root";
    ASSERT_EQ(symlink("file", at("link").c_str()), 0);
    ASSERT_EQ(symlink("no-such-target", at("dangling").c_str()), 0);
    ASSERT_EQ(link(at("file").c_str(), at("hardlink").c_str()), 0);
    ASSERT_EQ(mkfifo(at("fifo").c_str(), 0644), 0);

    int s = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string socket_path = at("socket");
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(s);

    // Whole seconds apart, less than a second apart, and equal.
    for (const char* leaf : {"old", "new", "sub_early", "sub_late", "same1", "same2"})
      make_file(at(leaf), "", 0644);
    set_mtime(at("old"), 1000000000, 0);
    set_mtime(at("new"), 1000000001, 0);
    set_mtime(at("sub_early"), 1000000005, 100000000);
    set_mtime(at("sub_late"), 1000000005, 900000000);
    set_mtime(at("same1"), 1000000007, 250000000);
    set_mtime(at("same2"), 1000000007, 250000000);
  }

  static void TearDownTestSuite() {
    nftw(
        root.c_str(),
        [](const char* path, const struct stat*, int, FTW*) { return remove(path); },
        16, FTW_DEPTH | FTW_PHYS);
  }

  static std::vector<std::string> in_fixture(std::vector<std::string> argv) {
    for (std::string& a : argv)
      if (a.compare(0, 2, "@/") == 0) a = root + a.substr(1);
    return argv;
  }
};

std::string Cli::root;

// The name a Windows program sees under wine when started by an absolute
// path: the path on drive Z:, with backslashes.
std::string wine_name(const std::string& path) {
  std::string name = "Z:" + path;
  for (char& c : name)
    if (c == '/') c = '\\';
  return name;
}

// Under an emulator (TEST_EMULATOR, with TEST_PROGRAM the program to run) the
// invocation name cannot be chosen: cases named "test" run the program, cases
// named "[" run "[.exe" beside it, and the expected output takes the name the
// program really sees. Cases about other names, and those that need this
// host's fixture, are left out.
TEST_F(Cli, CaseTable) {
  const char* emulator = std::getenv("TEST_EMULATOR");
  spawn_options options;
  if (emulator != nullptr) options.emulator = emulator;
  const std::string program = program_path();
  const std::string bracket = program.substr(0, program.find_last_of('/') + 1) + "[.exe";
  int run = 0;
  for (const cli_case& c : cli_cases) {
    std::vector<std::string> argv = in_fixture(c.argv);
    std::string path = program;
    std::string name = argv[0];
    std::string err = c.err;
    if (emulator != nullptr) {
      if ((c.flags & case_host) || (name != "test" && name != "[")) continue;
      if (name == "[") path = bracket;
      name = wine_name(path);
      if (!err.empty()) err = name + err.substr(argv[0].size());
    }
    SCOPED_TRACE(describe(argv));
    spawn_result r = spawn_program(path, argv, options);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out == "<usage>" ? usage_text(name) : c.out);
    EXPECT_EQ(r.err, err);
    ++run;
  }
  EXPECT_GT(run, 100);
}

TEST_F(Cli, BlockDevice) {
  std::string device = root + "/block";
  if (mknod(device.c_str(), S_IFBLK | 0600, makedev(7, 200)) != 0)
    GTEST_SKIP() << "cannot make a block device here";
  EXPECT_EQ(spawn_program(program_path(), {"test", "-b", device}).status, 0);
  EXPECT_EQ(spawn_program(program_path(), {"test", "-c", device}).status, 1);
  unlink(device.c_str());
}

TEST_F(Cli, BracketFileRunsInBracketForm) {
  EXPECT_EQ(spawn_program(TEST_BRACKET_PATH, {"[", "x", "]"}).status, 0);
  spawn_result r = spawn_program(TEST_BRACKET_PATH, {"[", "x", "y"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "[: missing `]'\n");
}

// -t on a pseudo-terminal, with the same descriptors the pipe cases use.
TEST_F(Cli, TerminalTest) {
  int master, slave;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  struct {
    std::vector<std::string> argv;
    int stdin_fd, stdout_fd, stderr_fd;
    int status;
  } cases[] = {
      {{"test", "-t"}, -1, slave, -1, 0},
      {{"test", "-t", "1"}, -1, slave, -1, 0},
      {{"test", "-t", " 1\t"}, -1, slave, -1, 0},
      {{"test", "-t", "4294967297"}, -1, slave, -1, 0},  // wraps to 1
      {{"test", "-t", "0"}, -1, slave, -1, 1},
      {{"test", "-t", "0"}, slave, -1, -1, 0},
      {{"test", "-t", "2"}, -1, -1, slave, 0},
      {{"test", "-t", "2"}, -1, slave, -1, 1},
      {{"test", "-t", "3"}, slave, slave, slave, 1},
      {{"test", "-t", "-1"}, slave, slave, slave, 1},
      {{"test", "-t", "x"}, -1, slave, -1, 0},  // "x" is no descriptor: 1 is tested
      {{"test", "-t", "-a", "-n", "x"}, -1, slave, -1, 0},
      {{"test", "!", "-t"}, -1, slave, -1, 1},
      {{"test", "x", "-a", "-t"}, -1, slave, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.argv));
    spawn_options options;
    options.stdin_fd = c.stdin_fd;
    options.stdout_fd = c.stdout_fd;
    options.stderr_fd = c.stderr_fd;
    EXPECT_EQ(spawn_program(program_path(), c.argv, options).status, c.status);
  }
  close(master);
  close(slave);
}

}  // namespace
