// SPDX-License-Identifier: MIT
// What the program must survive: the deepest expressions the kernel can pass
// under small and default stack limits, and outputs that are closed, full or
// gone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "spawn.h"

extern char** environ;

namespace {

// How many bytes of argument space one more argument of this text costs.
std::size_t cost(const std::string& word) { return word.size() + 1 + sizeof(char*); }

// The kernel lets arguments and environment fill a quarter of the stack limit,
// but never less than 128 KiB, even where that is the whole stack: at the
// smallest limits the largest vectors leave no room for any program to start.
// The budget leaves the last 16 KiB to the kernel's own entries, the random
// offset at which the stack starts, and the program.
std::size_t argument_budget(unsigned long stack_limit) {
  std::size_t used = cost(TEST_PROGRAM_PATH) + cost("test");
  for (char** e = environ; *e != nullptr; ++e) used += cost(*e);
  std::size_t kernel = std::max<std::size_t>(stack_limit / 4, 128 * 1024);
  return std::min<std::size_t>(kernel, stack_limit) - used - 16 * 1024;
}

// OPERAND CONNECTIVE OPERAND ... as long as the budget lasts.
void chain(std::size_t budget, const std::string& operand, const std::string& connective,
           std::vector<std::string>* argv) {
  argv->push_back(operand);
  std::size_t link = cost(connective) + cost(operand);
  for (std::size_t used = cost(operand); used + link <= budget; used += link)
    argv->insert(argv->end(), {connective, operand});
}

struct shape {
  const char* name;
  // Builds the operands that fit the budget; returns the expected status and
  // diagnostic.
  int (*build)(std::size_t budget, std::vector<std::string>* argv, std::string* err);
};

const shape shapes[] = {
    {"unclosed groups",
     [](std::size_t budget, std::vector<std::string>* argv, std::string* err) {
       for (std::size_t used = 0; used + cost("(") <= budget; used += cost("("))
         argv->push_back("(");
       *err = "test: argument expected\n";
       return 1;
     }},
    {"nested groups",
     [](std::size_t budget, std::vector<std::string>* argv, std::string*) {
       std::size_t depth = (budget - cost("x")) / (cost("(") + cost(")"));
       argv->insert(argv->end(), depth, "(");
       argv->push_back("x");
       argv->insert(argv->end(), depth, ")");
       return 0;
     }},
    {"negated nested groups",
     [](std::size_t budget, std::vector<std::string>* argv, std::string*) {
       std::size_t depth = (budget - cost("x")) / (cost("!") + cost("(") + cost(")"));
       depth -= depth % 2 == 0;  // odd: the value is false
       for (std::size_t i = 0; i < depth; ++i) argv->insert(argv->end(), {"!", "("});
       argv->push_back("x");
       argv->insert(argv->end(), depth, ")");
       return 1;
     }},
    {"and chain",
     [](std::size_t budget, std::vector<std::string>* argv, std::string*) {
       chain(budget, "x", "-a", argv);
       return 0;
     }},
    {"or chain ending false",
     [](std::size_t budget, std::vector<std::string>* argv, std::string*) {
       chain(budget, "", "-o", argv);
       return 1;
     }},
    {"negations",
     [](std::size_t budget, std::vector<std::string>* argv, std::string*) {
       std::size_t count = (budget - cost("x")) / cost("!");
       count -= count % 2;  // even: the value stays true
       argv->insert(argv->end(), count, "!");
       argv->push_back("x");
       return 0;
     }},
    {"groups closing too early",
     [](std::size_t budget, std::vector<std::string>* argv, std::string* err) {
       std::size_t depth = (budget - cost("x") - cost("y")) / (cost("(") + cost(")"));
       argv->insert(argv->end(), depth, "(");
       argv->push_back("x");
       argv->insert(argv->end(), depth - 1, ")");
       argv->push_back("y");
       *err = "test: ')' expected, found y\n";
       return 1;
     }},
};

TEST(Robustness, DeepestExpressionsUnderStackLimits) {
  for (unsigned long limit : {128ul << 10, 512ul << 10, 1ul << 20, 8ul << 20}) {
    for (const shape& s : shapes) {
      SCOPED_TRACE(std::string(s.name) + ", stack limit " + std::to_string(limit));
      std::vector<std::string> argv{"test"};
      std::string err;
      int status = s.build(argument_budget(limit), &argv, &err);
      spawn_options options;
      options.stack_limit = limit;
      spawn_result r = spawn_program(TEST_PROGRAM_PATH, argv, options);
      EXPECT_EQ(r.signal, 0);
      EXPECT_EQ(r.status, status) << argv.size() - 1 << " operands";
      EXPECT_EQ(r.err, err);
    }
  }
}

// Nesting keeps one byte a level on the heap past the first 64 levels. When
// the heap cannot grow, the program says so and fails, rather than crash or
// evaluate a cut-down expression. 20 000 groups take some 400 KiB of
// arguments; the heap they need is what a limit on the address space just
// above the program's start-up leaves out. musl's start-up takes no heap;
// glibc's takes more than this nesting needs, so there the heap never runs
// out first.
TEST(Robustness, NestingBeyondTheHeapIsMemoryExhausted) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' shadow memory does not fit an address-space limit";
#elif !defined(TEST_PROGRAM_ON_MUSL)
  GTEST_SKIP() << "the program's C library takes heap enough for this nesting at start-up";
#else
  const std::size_t depth = 20000;
  std::vector<std::string> nested{"test"};
  nested.insert(nested.end(), depth, "(");
  nested.push_back("x");
  nested.insert(nested.end(), depth, ")");
  // The same words in size and number, but a run of "!", which takes no heap:
  // the lowest limit under which this runs is where the program starts.
  std::vector<std::string> flat{"test"};
  flat.insert(flat.end(), 2 * depth, "!");
  flat.push_back("x");
  unsigned long start = 0;
  for (unsigned long limit = 256ul << 10; limit <= 4ul << 20 && start == 0;
       limit += 4ul << 10) {
    spawn_options options;
    options.address_space_limit = limit;
    const spawn_result r = spawn_program(TEST_PROGRAM_PATH, flat, options);
    if (r.signal == 0 && r.status == 0) start = limit;
  }
  ASSERT_NE(start, 0u) << "the program did not start under any limit up to 4 MiB";
  // From there up, the first answer is the one pinned: just above the start,
  // calling into the heap may itself need a stack page that the limit does
  // not leave (the stack's place is random), and such a run ends by a signal
  // like a program that cannot start.
  for (unsigned long limit = start; limit < start + (64ul << 10); limit += 4ul << 10) {
    spawn_options options;
    options.address_space_limit = limit;
    const spawn_result r = spawn_program(TEST_PROGRAM_PATH, nested, options);
    if (r.signal != 0) continue;
    SCOPED_TRACE("address-space limit " + std::to_string(limit >> 10) + " KiB");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
#ifdef TEST_COVERAGE
    // Then the counts cannot be written either, and gcov's run-time says so.
    EXPECT_EQ(r.err.substr(0, 23), "test: memory exhausted\n") << r.err;
#else
    EXPECT_EQ(r.err, "test: memory exhausted\n");
#endif
    return;
  }
  ADD_FAILURE() << "the nesting ended by a signal under every limit up to 64 KiB past "
                << (start >> 10) << " KiB, where the program starts";
#endif
}

// Descriptors for a standard output or error that cannot take what is written.
struct broken_output {
  const char* name;
  int (*open_fd)();  // -2: closed in the child
  // A regular file with this size limit in the child (ulimit -f), or -1.
  long long file_size_limit = -1;
};

// An unnamed regular file.
int open_scratch_file() {
  char path[] = "/tmp/trobust.XXXXXX";
  int fd = mkostemp(path, O_CLOEXEC);
  if (fd >= 0) unlink(path);
  return fd;
}

std::string file_contents(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  for (off_t at = 0; (n = pread(fd, buffer, sizeof buffer, at)) > 0; at += n)
    text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

const broken_output broken_outputs[] = {
    {"closed", [] { return -2; }},
    {"full", [] { return open("/dev/full", O_WRONLY | O_CLOEXEC); }},
    {"reader gone",
     [] {
       int ends[2];
       if (pipe2(ends, O_CLOEXEC) != 0) return -1;
       close(ends[0]);
       return ends[1];
     }},
    {"file at a size limit of 0", open_scratch_file, 0},
    {"file whose size limit is reached mid-text", open_scratch_file, 10},
};

TEST(Robustness, OutputThatCannotBeWritten) {
  struct {
    std::vector<std::string> argv;
    bool on_stdout;  // else the output in question is standard error
    int status;
  } cases[] = {
      {{"test", "--help"}, true, 0},
      {{"test", "--version"}, true, 0},
      {{"[", "--help", "]"}, true, 0},
      {{"test", "x", "y"}, false, 1},
      {{"[", "x", "y"}, false, 1},
      {{"test", "1", "-eq", "x"}, false, 1},
  };
  for (const broken_output& b : broken_outputs) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(b.name) + ": " + c.argv[1]);
      int fd = b.open_fd();
      ASSERT_NE(fd, -1);
      spawn_options options;
      (c.on_stdout ? options.stdout_fd : options.stderr_fd) = fd;
      options.file_size_limit = b.file_size_limit;
      spawn_result r = spawn_program(TEST_PROGRAM_PATH, c.argv, options);
      EXPECT_EQ(r.signal, 0);
      EXPECT_EQ(r.status, c.status);
      if (b.file_size_limit >= 0) {
        // What fits under the limit is written, exactly.
        spawn_result whole = spawn_program(TEST_PROGRAM_PATH, c.argv);
        const std::string& text = c.on_stdout ? whole.out : whole.err;
        EXPECT_EQ(file_contents(fd),
                  text.substr(0, static_cast<std::size_t>(b.file_size_limit)));
      }
      if (fd >= 0) close(fd);
    }
  }
}

}  // namespace
