// SPDX-License-Identifier: MIT
// The entry and the grammar run in-process, for what a child process cannot
// show: an empty argument vector, and the state set up again between runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eval/state.h"
#include "front/entry.h"
#include "in_process.h"

namespace {

TEST(Entry, EmptyArgumentVectorIsFalse) {
  char* empty[] = {nullptr};
  EXPECT_EQ(run_in_process(0, empty), 1);
}

TEST(Entry, RunsAgainFromAFreshState) {
  // A run that ends in a syntax error mid-expression must not leak its cursor
  // or its open groups into the next run.
  EXPECT_EQ(run_in_process({"test", "(", "(", "x", "-a", "1", "-eq", "y", ")", ")"}), 1);
  EXPECT_EQ(run_in_process({"test", "x"}), 0);
  EXPECT_EQ(arg_pos, 2);
  EXPECT_EQ(run_in_process({"test", "(", "x", ")", "-a", "(", "", ")"}), 1);
  EXPECT_EQ(run_in_process({"test", "(", "x", ")", "-a", "(", "y", ")"}), 0);
}

TEST(Entry, DeepNestingOutgrowsTheInlineGroupStack) {
  for (int depth : {63, 64, 65, 1000}) {
    SCOPED_TRACE(depth);
    std::vector<std::string> argv{"test"};
    for (int i = 0; i < depth; ++i) argv.insert(argv.end(), {"!", "("});
    argv.push_back("x");
    for (int i = 0; i < depth; ++i) argv.push_back(")");
    // An odd number of negations around a true string is false.
    EXPECT_EQ(run_in_process(argv), depth % 2 == 1 ? 1 : 0);
    // The same with the innermost group left open.
    argv.pop_back();
    EXPECT_EQ(run_in_process(argv), 1);
  }
}

}  // namespace
