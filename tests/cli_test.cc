// SPDX-License-Identifier: MIT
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

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cli_cases.h"
#include "foreign_host.h"
#include "spawn.h"

namespace {

std::string program_path() {
  const char* from_env = std::getenv("TEST_PROGRAM");
  return from_env != nullptr ? from_env : TEST_PROGRAM_PATH;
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
  // Empty when the fixture holds "@/foreign"; otherwise why it does not.
  static std::string foreign_missing;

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
    // Only root can give a file away; everyone else runs without it and
    // skips the rows that name it.
    make_file(at("foreign"), "x", 0644);
    if (chown(at("foreign").c_str(), 12345, 12345) != 0) {
      foreign_missing = "a file of another owner needs root (chown failed: " +
                        std::string(std::strerror(errno)) + ")";
      unlink(at("foreign").c_str());
    }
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

    // Past what 32 bits hold: sizes beyond 2 GiB and 4 GiB, sparse so that
    // they take no disk, and times after 2038 and 2106; and one before 1970.
    make_file(at("big"), "", 0644);
    ASSERT_EQ(truncate(at("big").c_str(), 3LL << 30), 0) << std::strerror(errno);
    make_file(at("huge"), "", 0644);
    ASSERT_EQ(truncate(at("huge").c_str(), 5LL << 30), 0) << std::strerror(errno);
    for (const char* leaf : {"y2040", "y2110", "y1960"}) make_file(at(leaf), "", 0644);
    set_mtime(at("y2040"), 2208988800, 0);   // 2040-01-01
    set_mtime(at("y2110"), 4417977600, 0);   // 2110-01-01
    set_mtime(at("y1960"), -315619200, 0);   // 1960-01-01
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
std::string Cli::foreign_missing;

// On a foreign host (see foreign_host.h; TEST_PROGRAM names the program built
// for it) the rows it cannot run are left out, and the expected output takes
// the name the program really sees there.
TEST_F(Cli, CaseTable) {
  const foreign_host host = foreign_host_from_environment();
  const std::string program = program_path();
  int run = 0;
  for (const cli_case& c : cli_cases) {
    const row_plan plan = plan_row(host, program, c);
    if (plan.fit != row_fit::runs) continue;
    if ((c.flags & case_foreign) && !foreign_missing.empty()) {
      std::printf("row skipped: %s: %s\n", describe(c.argv).c_str(),
                  foreign_missing.c_str());
      continue;
    }
    std::vector<std::string> argv = in_fixture(c.argv);
    SCOPED_TRACE(describe(argv));
    const foreign_command command = foreign_start(host, plan.file, argv);
    spawn_result r = spawn_program(command.path, command.argv);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, plan.out);
    EXPECT_EQ(r.err, plan.err);
    ++run;
  }
  EXPECT_GT(run, 100);
}

TEST_F(Cli, BlockDevice) {
  std::string device = root + "/block";
  if (mknod(device.c_str(), S_IFBLK | 0600, makedev(7, 200)) != 0)
    GTEST_SKIP() << "a block device node needs root (mknod: "
                 << std::strerror(errno) << ")";
  EXPECT_EQ(spawn_program(program_path(), {"test", "-b", device}).status, 0);
  EXPECT_EQ(spawn_program(program_path(), {"test", "-c", device}).status, 1);
  unlink(device.c_str());
}

// Inode numbers are unique only within a device: the roots of two mounted
// file systems often share one (/proc and /sys, 1 each, on Linux). Such a
// pair is found here, since no file of ours can be placed on two devices.
TEST_F(Cli, SameInodeOnAnotherDeviceIsAnotherFile) {
  const char* const candidates[] = {"/",        "/proc",   "/sys",    "/dev",
                                    "/dev/pts", "/dev/shm", "/run",   "/tmp",
                                    "/sys/fs/cgroup", "/dev/mqueue", "/boot", "/home"};
  std::vector<std::pair<std::string, struct stat>> found;
  for (const char* name : candidates) {
    struct stat record;
    if (stat(name, &record) == 0) found.emplace_back(name, record);
  }
  for (std::size_t i = 0; i < found.size(); ++i) {
    for (std::size_t j = i + 1; j < found.size(); ++j) {
      const struct stat& a = found[i].second;
      const struct stat& b = found[j].second;
      if (a.st_ino != b.st_ino || a.st_dev == b.st_dev) continue;
      const std::string& first = found[i].first;
      const std::string& second = found[j].first;
      SCOPED_TRACE(first + " and " + second);
      EXPECT_EQ(spawn_program(program_path(), {"test", first, "-ef", second}).status, 1);
      EXPECT_EQ(spawn_program(program_path(), {"test", first, "-ef", first}).status, 0);
      return;
    }
  }
  GTEST_SKIP() << "no two of the directories tried share an inode number on different devices";
}

// The unary operators are exactly the letters that --help lists, apart from
// the two synonyms it leaves out (-a for -e, -h for -L). A dash word of
// another letter is refused in the two-operand form, as "-y" is.
TEST_F(Cli, UnaryOperatorsAreTheOnesHelpLists) {
  const spawn_result help = spawn_program(program_path(), {"test", "--help"});
  ASSERT_EQ(help.status, 0);
  // Lines "  -X ..." and "  [-X] ...": the first word of the line names the
  // operator; in every other line it is an operand or an option.
  std::string listed;
  std::size_t start = 0;
  while (start < help.out.size()) {
    std::size_t end = help.out.find('\n', start);
    if (end == std::string::npos) end = help.out.size();
    std::string line = help.out.substr(start, end - start);
    start = end + 1;
    if (line.compare(0, 2, "  ") != 0) continue;
    std::string word = line.substr(2, line.find(' ', 2) - 2);
    if (word.size() == 4 && word[0] == '[' && word[3] == ']') word = word.substr(1, 2);
    if (word.size() == 2 && word[0] == '-' && listed.find(word[1]) == std::string::npos)
      listed += word[1];
  }
  ASSERT_FALSE(listed.empty()) << help.out;

  std::string accepted;
  for (char c = ' '; c <= '~'; ++c) {
    const std::string word = std::string("-") + c;
    const spawn_result r = spawn_program(program_path(), {"test", word, "x"});
    if (r.err != "test: " + word + ": unary operator expected\n") accepted += c;
  }
  std::string expected = listed + "ah";
  std::sort(expected.begin(), expected.end());
  std::sort(accepted.begin(), accepted.end());
  EXPECT_EQ(accepted, expected) << "--help lists " << listed;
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
      // An integer that no descriptor can have is still the operand, and
      // false: nothing wraps to 0 or 1.
      {{"test", "-t", "4294967297"}, -1, slave, -1, 1},
      {{"test", "-t", "4294967296"}, slave, slave, slave, 1},
      {{"test", "-t", "-4294967295"}, slave, slave, slave, 1},
      {{"test", "-t", "18446744073709551617"}, slave, slave, slave, 1},
      {{"test", "-t", "2147483648"}, slave, slave, slave, 1},
      {{"test", "-t", std::string(10000, '9')}, slave, slave, slave, 1},
      {{"test", "-t", "-" + std::string(10000, '0') + "1"}, slave, slave, slave, 1},
      {{"test", "-t", "4294967297", "-o", "x"}, -1, slave, -1, 0},
      {{"test", "!", "-t", "4294967297"}, -1, slave, -1, 0},
      {{"test", "-t", "00000000000000000000001"}, -1, slave, -1, 0},
      {{"test", "-t", "-0"}, slave, -1, -1, 0},
      {{"test", "-t", "2147483647"}, slave, slave, slave, 1},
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
