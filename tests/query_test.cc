// SPDX-License-Identifier: MIT
#include "eval/query.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "fake_platform.h"

namespace {

// Checks the status queries against the scripted host in fake_platform: each test scripts answers
// in `fake`, calls stat_file, lstat_file, file_mtime, same_file or access_file, then checks the
// result, errno and the calls the host recorded. Together the tests pin down four rules. An empty
// name fails before the host is asked. EINTR is retried until another answer comes, while any
// other failure stands. file_mtime returns 1 or 0 and leaves its destination alone when it fails.
// access_file passes each call through once.
file_status status_with(std::int64_t size, std::int64_t seconds, std::int32_t nanoseconds) {
  file_status s{};
  s.type = file_type::regular;
  s.size = size;
  s.modified = {seconds, nanoseconds};
  return s;
}

class Query : public ::testing::Test {
 protected:
  // `fake` is a global, so resetting it keeps scripted answers and recorded calls from leaking
  // from one test into the next.
  void SetUp() override { fake = fake_host{}; }
};

TEST_F(Query, EmptyNameFailsWithoutAskingTheHost) {
  file_status s{};
  errno = 0;
  EXPECT_EQ(stat_file("", &s), -1);
  EXPECT_EQ(errno, ENOENT);
  errno = 0;
  EXPECT_EQ(lstat_file("", &s), -1);
  EXPECT_EQ(errno, ENOENT);
  // Preloading {7, 8} shows that a failed file_mtime leaves the destination as it was.
  file_time t{7, 8};
  EXPECT_EQ(file_mtime("", &t), 0);
  EXPECT_EQ(t.seconds, 7);
  EXPECT_EQ(t.nanoseconds, 8);
  // With no recorded stat call, the empty-name rule must apply before the host is asked.
  EXPECT_TRUE(fake.stat_calls.empty());
}

TEST_F(Query, InterruptedQueryIsRepeatedUntilItAnswers) {
  struct {
    int interruptions;
    int final_error;  // 0: the last call succeeds
  } cases[] = {{1, 0}, {5, 0}, {1, ENOENT}, {3, EACCES}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.interruptions);
    // Each case needs a fresh host; for {3, EACCES} the script is three EINTR answers then EACCES,
    // so four calls and errno EACCES are expected.
    fake = fake_host{};
    for (int i = 0; i < c.interruptions; ++i) fake.stat_answers.push_back({EINTR});
    fake.stat_answers.push_back({c.final_error, status_with(42, 1, 2)});
    file_status s{};
    int result = stat_file("f", &s);
    EXPECT_EQ(static_cast<int>(fake.stat_calls.size()), c.interruptions + 1);
    if (c.final_error == 0) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(s.size, 42);  // the record as the successful call filled it
    } else {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(errno, c.final_error);
    }
  }
}

TEST_F(Query, LinkQueryIsRepeatedToo) {
  fake.stat_answers = {{EINTR}, {0, status_with(3, 0, 0)}};
  file_status s{};
  EXPECT_EQ(lstat_file("l", &s), 0);
  EXPECT_EQ(fake.stat_calls.size(), 2u);
}

TEST_F(Query, OtherFailuresAreNotRepeated) {
  // The second, successful answer is scripted only to show that it is never consumed.
  fake.stat_answers = {{EACCES}, {0, status_with(1, 0, 0)}};
  file_status s{};
  EXPECT_EQ(stat_file("f", &s), -1);
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(fake.stat_calls.size(), 1u);
}

TEST_F(Query, ModificationTime) {
  fake.stat_answers = {{0, status_with(0, 1700000000, 123456789)}};
  file_time t{};
  EXPECT_EQ(file_mtime("f", &t), 1);
  EXPECT_EQ(t.seconds, 1700000000);
  EXPECT_EQ(t.nanoseconds, 123456789);

  fake.stat_answers = {{0, status_with(0, 5, 0)}};
  EXPECT_EQ(file_mtime("f", nullptr), 1);  // no destination needed

  t = {7, 8};
  fake.stat_answers = {{ENOENT}};
  EXPECT_EQ(file_mtime("missing", &t), 0);
  EXPECT_EQ(t.seconds, 7);  // untouched
  EXPECT_EQ(t.nanoseconds, 8);

  // A file the host can name but not date (a Windows device) has no time.
  file_status undated = status_with(0, 0, 0);
  // Here the query itself succeeds, but time_unknown makes file_mtime report no time and leave t
  // alone.
  undated.time_unknown = true;
  fake.stat_answers = {{0, undated}};
  EXPECT_EQ(file_mtime("NUL", &t), 0);
  EXPECT_EQ(t.seconds, 7);
}

TEST_F(Query, SameFile) {
  struct {
    const char* first;
    const char* second;
    std::deque<int> answers;
    int expected;
    std::size_t calls;
  } cases[] = {
      {"a", "b", {1}, 1, 1},
      {"a", "b", {0}, 0, 1},
      {"a", "b", {-ENOENT}, 0, 1},          // a failed query is no error: false
      {"a", "b", {-EINTR, -EINTR, 1}, 1, 3},  // interrupted: asked again
      {"a", "b", {-EACCES, 1}, 0, 1},       // any other failure stands
      {"", "b", {1}, 0, 0},                 // the empty name is no file
      {"a", "", {1}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + "|" + c.second);
    fake = fake_host{};
    // A negative entry is a negated errno; {-EINTR, -EINTR, 1} takes three calls before the answer
    // 1.
    fake.same_answers = c.answers;
    EXPECT_EQ(same_file(c.first, c.second), c.expected);
    EXPECT_EQ(fake.same_calls.size(), c.calls);
  }
}

TEST_F(Query, AccessPassesEverythingThroughOnce) {
  // No empty-name rule and no repetition: the host's answer stands.
  fake.access_errors = {0};
  EXPECT_EQ(access_file("", access_mode::read), 0);
  fake.access_errors = {EINTR, 0};
  // EINTR from access is not retried: one call, and -1 is returned.
  EXPECT_EQ(access_file("f", access_mode::write), -1);
  EXPECT_EQ(fake.access_calls, (std::vector<std::string>{"", "f"}));
}

}  // namespace
