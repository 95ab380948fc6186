// The interleaving of the comparison: a phase cut into rounds in which every engine takes its
// turn, the rates and ratios of the rounds, and the tables they make.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "compare_engines.h"

namespace qm::bench {

struct Contender {
  std::string name;  // disk, ours, sqlite, wal, tuned
  std::unique_ptr<Engine> engine;
};
using Contenders = std::vector<Contender>;

// One engine over the rounds of a phase.
struct Series {
  std::vector<double> rates;  // operations per second of each round (empty: not run)
  int64_t ops = 0;
  double seconds = 0;
  doubles::FileCalls calls;
  double CallsPerOp() const;
  double SyncsPerOp() const;
};
// Per engine, in the order of the contenders.
using Results = std::vector<Series>;

// Stops the run: an operation that should have done its work did not.
[[noreturn]] void Fail(const std::string& engine, const char* what, int64_t item);

// Runs `rounds` rounds; in round r the engines take turns starting with engine r modulo their
// number, each doing work(engine index, r), which answers how many operations it did; before
// each turn, untimed, prepare(engine index) when given. Engines that only change durably (the
// disk's limit) take part only when `durable` is set.
using Work = std::function<int64_t(size_t, int)>;
Results RunRounds(Contenders& engines, int rounds, bool durable, const Work& work,
                  const std::function<void(size_t)>& prepare = {});

// The rows of the comparison, printed as Markdown tables at the end.
class Table {
 public:
  explicit Table(const Contenders& engines);
  void Add(const std::string& shape, int n, const char* operation, bool durable,
           const Results& results);
  void Print() const;

 private:
  struct Row {
    std::string shape;
    int n;
    std::string operation;
    bool durable;
    Results results;
  };
  int Index(const char* name) const;
  std::vector<std::string> names_;
  std::vector<Row> rows_;
};

}  // namespace qm::bench
