// SPDX-License-Identifier: MIT
#include "spawn.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Collects both outputs until the child has exited and they are drained. The
// pipes' ends may outlive the child (an emulator's helper processes inherit
// them), so the end of the child, not the end of the pipes, ends the reading.
int read_until_exit(pid_t pid, int out_fd, int err_fd, std::string* out, std::string* err) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {out, err};
  int status = 0;
  bool exited = false;
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    if (!exited) {
      pid_t done = waitpid(pid, &status, WNOHANG);
      exited = done == pid || (done < 0 && errno != EINTR);
    }
    int ready = poll(fds, 2, exited ? 0 : 20);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) {
      if (exited) break;  // nothing more to read from an ended child
      continue;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        fds[i].fd = -1;  // ended: poll ignores negative descriptors
      }
    }
  }
  if (!exited) {
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  return status;
}

}  // namespace

spawn_result spawn_program(const std::string& path,
                           const std::vector<std::string>& argv,
                           const spawn_options& options) {
  int out_pipe[2] = {-1, -1};
  int err_pipe[2] = {-1, -1};
  if (options.stdout_fd == -1 && pipe(out_pipe) != 0) std::abort();
  if (options.stderr_fd == -1 && pipe(err_pipe) != 0) std::abort();

  // Everything the child needs is built before fork.
  std::vector<char*> child_argv;
  for (const std::string& a : argv) child_argv.push_back(const_cast<char*>(a.c_str()));
  child_argv.push_back(nullptr);
  std::vector<char*> child_environment;
  for (char** e = environ; *e != nullptr; ++e) {
    bool replaced = false;
    for (const std::string& entry : options.environment) {
      const std::size_t name_length = entry.find('=') + 1;
      replaced = replaced || std::strncmp(*e, entry.c_str(), name_length) == 0;
    }
    if (!replaced) child_environment.push_back(*e);
  }
  for (const std::string& entry : options.environment)
    child_environment.push_back(const_cast<char*>(entry.c_str()));
  child_environment.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0) std::abort();
  if (pid == 0) {
    // given: a descriptor to use, -1 for the pipe (or /dev/null), -2 closed.
    auto place = [](int given, int pipe_end, int target, int flags) {
      if (given == -2) {
        close(target);
        return;
      }
      int fd = given != -1 ? given : pipe_end >= 0 ? pipe_end : open("/dev/null", flags);
      if (fd != target) dup2(fd, target);
    };
    place(options.stdin_fd, -1, 0, O_RDONLY);
    place(options.stdout_fd, out_pipe[1], 1, O_WRONLY);
    place(options.stderr_fd, err_pipe[1], 2, O_WRONLY);
    // Only 0, 1 and 2 reach the program: "-t 3" must find nothing open.
    close_range(3, ~0u, 0);
    if (options.stack_limit != 0) {
      rlimit limit{options.stack_limit, options.stack_limit};
      setrlimit(RLIMIT_STACK, &limit);
    }
    if (options.address_space_limit != 0) {
      rlimit limit{options.address_space_limit, options.address_space_limit};
      setrlimit(RLIMIT_AS, &limit);
    }
    if (options.file_size_limit >= 0) {
      auto bytes = static_cast<rlim_t>(options.file_size_limit);
      rlimit limit{bytes, bytes};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    // A signal ignored here would stay ignored across exec and hide what the
    // program does about it itself.
    signal(SIGPIPE, SIG_DFL);
    signal(SIGXFSZ, SIG_DFL);
    execve(path.c_str(), child_argv.data(), child_environment.data());
    _exit(127);
  }
  if (out_pipe[1] >= 0) close(out_pipe[1]);
  if (err_pipe[1] >= 0) close(err_pipe[1]);

  spawn_result result;
  int status = read_until_exit(pid, out_pipe[0], err_pipe[0], &result.out, &result.err);
  for (int fd : {out_pipe[0], err_pipe[0]})
    if (fd >= 0) close(fd);
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

std::string describe(const std::vector<std::string>& argv) {
  std::string text;
  for (const std::string& a : argv) text += "[" + a + "] ";
  return text;
}
