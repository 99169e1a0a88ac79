// SPDX-License-Identifier: MIT
// The evaluator in-process, on the expressions that scripts run most and on the
// two shapes that decide how cost grows: a long "-a" chain and deep nesting.
//
// The benchmarks fill the shared parser state and call eval_by_count directly,
// the way the entry does, and skip the step that ends the program: in this
// harness that step throws, and a throw per iteration would cost more than the
// evaluation it ends. Only expressions that end without an error can be run
// this way; "entry" runs the whole entry once for comparison.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "eval/count.h"
#include "eval/state.h"
#include "front/entry.h"
#include "in_process.h"

namespace {

// An argument vector in the shape main receives, with its own storage.
class command_line {
 public:
  explicit command_line(std::vector<std::string> words)
      : words_(std::move(words)) {
    for (std::string& w : words_) pointers_.push_back(w.data());
    pointers_.push_back(nullptr);
  }
  int count() const { return static_cast<int>(words_.size()); }
  char* const* vector() const { return pointers_.data(); }
  // Operands: everything after the invocation name.
  std::int64_t operands() const { return count() - 1; }

 private:
  std::vector<std::string> words_;
  std::vector<char*> pointers_;
};

command_line chain(int operands) {
  std::vector<std::string> words{"test", "x"};
  for (int i = 1; i < operands; i += 2) {
    words.push_back("-a");
    words.push_back("x");
  }
  return command_line(std::move(words));
}

command_line nesting(int depth) {
  std::vector<std::string> words{"test"};
  words.insert(words.end(), static_cast<std::size_t>(depth), "(");
  words.push_back("x");
  words.insert(words.end(), static_cast<std::size_t>(depth), ")");
  return command_line(std::move(words));
}

// Sets up the shared state as the entry does and evaluates all operands.
int evaluate(const command_line& line) {
  invocation_name = line.vector()[0];
  arg_vector = line.vector();
  arg_count = line.count();
  arg_pos = 1;
  return eval_by_count();
}

void run(benchmark::State& state, const command_line& line, int expected) {
  if (evaluate(line) != expected || arg_pos != arg_count) {
    state.SkipWithError("unexpected value or operands left over");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(evaluate(line));
  state.SetItemsProcessed(state.iterations() * line.operands());
  state.counters["operands"] = static_cast<double>(line.operands());
}

void short_string(benchmark::State& state) {
  run(state, command_line({"test", "abc", "=", "abc"}), 1);
}
BENCHMARK(short_string);

void file_test(benchmark::State& state) {
  run(state, command_line({"test", "-d", "."}), 1);
}
BENCHMARK(file_test);

void typical(benchmark::State& state) {
  run(state, command_line({"test", "-d", ".", "-a", "3", "-lt", "10"}), 1);
}
BENCHMARK(typical);

void length_comparison(benchmark::State& state) {
  run(state, command_line({"test", "-l", "abc", "-lt", "-l", "abcdef"}), 1);
}
BENCHMARK(length_comparison);

void long_chain(benchmark::State& state) {
  run(state, chain(static_cast<int>(state.range(0))), 1);
}
BENCHMARK(long_chain)->Arg(1001)->Arg(100001);

void deep_nesting(benchmark::State& state) {
  run(state, nesting(static_cast<int>(state.range(0))), 1);
}
BENCHMARK(deep_nesting)->Arg(500)->Arg(50000);

// The whole entry, bracket form included, ended by the harness's throw.
void entry(benchmark::State& state) {
  const command_line line({"[", "-d", ".", "-a", "3", "-lt", "10", "]"});
  for (auto _ : state)
    benchmark::DoNotOptimize(run_in_process(line.count(), line.vector()));
}
BENCHMARK(entry);

}  // namespace

BENCHMARK_MAIN();
