// The comparison's rounds, their statistics and the tables.
#include "compare_rounds.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace qm::bench {
namespace {

// Minimum, median and maximum of the values that are above 0 (a round an engine did not run is
// 0); all 0 when there are none.
struct Spread {
  // All three stay 0 when no round counted; Cell reads a zero median as nothing to show.
  double min = 0, median = 0, max = 0;
};
Spread SpreadOf(std::vector<double> values) {
  // Written as !(v > 0) so that a NaN goes too; one left in would break the ordering std::sort
  // relies on.
  values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return !(v > 0); }),
               values.end());
  // Without this return, front(), back() and the median's index would read an empty vector.
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  // An even count takes the mean of the middle two: 10, 20, 40, 50 gives 30, while 10, 20, 50
  // gives 20.
  double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {values.front(), median, values.back()};
}

// Scales to keep cells short: 1234567 becomes 1.23M, 45678 becomes 45.7k and 950 stays 950.
std::string Rate(double per_second) {
  char text[32];
  if (per_second >= 1e6) {
    std::snprintf(text, sizeof text, "%.2fM", per_second / 1e6);
  } else if (per_second >= 1e3) {
    std::snprintf(text, sizeof text, "%.1fk", per_second / 1e3);
  } else {
    std::snprintf(text, sizeof text, "%.0f", per_second);
  }
  return text;
}

std::string Ratio(double r) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", r);
  return text;
}

// The format function is Rate or Ratio, so both kinds of table share the layout median (min-max).
std::string Cell(const Spread& s, std::string (*format)(double)) {
  if (s.median <= 0) return "";
  return format(s.median) + " (" + format(s.min) + "-" + format(s.max) + ")";
}

// The per-round quotient a / b of two engines' rates, over the rounds both ran.
std::vector<double> Quotients(const Series& a, const Series& b) {
  std::vector<double> q;
  for (size_t r = 0; r < a.rates.size() && r < b.rates.size(); ++r) {
    // Pairs by round number, and the test on b also prevents a division by zero: {200, 0, 300}
    // over {100, 150, 100} gives {2, 3}.
    if (a.rates[r] > 0 && b.rates[r] > 0) q.push_back(a.rates[r] / b.rates[r]);
  }
  return q;
}

const char* Label(const std::string& name) {
  if (name == "disk") return "disk's limit";
  if (name == "ours") return "ours";
  if (name == "sqlite") return "SQLite";
  if (name == "wal") return "SQLite WAL";
  if (name == "tuned") return "tuned WAL";
  // This pointer is into the argument, so it must be copied while that string lives, as Print
  // does.
  return name.c_str();
}

}  // namespace

// Weighted by operations over the whole phase, not a mean of per-round figures; 0 when the engine
// did nothing.
double Series::CallsPerOp() const {
  return ops > 0 ? static_cast<double>(calls.total()) / static_cast<double>(ops) : 0;
}
double Series::SyncsPerOp() const {
  return ops > 0 ? static_cast<double>(calls.syncs) / static_cast<double>(ops) : 0;
}

// std::exit does not unwind the stack, so engines held by local variables are not closed on this
// path.
void Fail(const std::string& engine, const char* what, int64_t item) {
  std::fprintf(stderr, "comparison failed: %s: %s of item %lld did not happen\n", engine.c_str(),
               what, static_cast<long long>(item));
  std::exit(1);
}

Results RunRounds(Contenders& engines, int rounds, bool durable, const Work& work,
                  const std::function<void(size_t)>& prepare) {
  Results results(engines.size());
  // The preset 0 marks a round as not run, which SpreadOf and Quotients then leave out.
  for (Series& s : results) s.rates.assign(static_cast<size_t>(rounds), 0);
  for (int r = 0; r < rounds; ++r) {
    for (size_t turn = 0; turn < engines.size(); ++turn) {
      // Rotating the start shares out the effect of going first or last: with three engines, round
      // 1 runs 1, 2, 0.
      size_t e = (static_cast<size_t>(r) + turn) % engines.size();
      Engine& engine = *engines[e].engine;
      // Comes before prepare, so a skipped engine is not prepared either; its ops stay 0 and its
      // cells blank.
      if (engine.durable_only() && !durable) continue;
      if (prepare) prepare(e);
      // Taken after prepare, so that its file calls are left out of the difference, and before the
      // clock starts.
      doubles::FileCalls before = engine.Calls();
      auto start = std::chrono::steady_clock::now();
      int64_t ops = work(e, r);
      double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      doubles::FileCalls after = engine.Calls();
      Series& s = results[e];
      // A turn that reports no operations keeps rate 0 and is treated like one that was not run.
      if (ops > 0) s.rates[static_cast<size_t>(r)] = static_cast<double>(ops) / seconds;
      s.ops += ops;
      s.seconds += seconds;
      s.calls.reads += after.reads - before.reads;
      s.calls.writes += after.writes - before.writes;
      s.calls.syncs += after.syncs - before.syncs;
      s.calls.other += after.other - before.other;
    }
  }
  return results;
}

// Keeps the contenders' order, so an index into names_ also selects the engine's Series in a row's
// results. Rows passed to Add must come from the same contenders.
Table::Table(const Contenders& engines) {
  for (const Contender& c : engines) names_.push_back(c.name);
}

void Table::Add(const std::string& shape, int n, const char* operation, bool durable,
                const Results& results) {
  rows_.push_back({shape, n, operation, durable, results});
}

int Table::Index(const char* name) const {
  for (size_t i = 0; i < names_.size(); ++i) {
    if (names_[i] == name) return static_cast<int>(i);
  }
  // Callers test for this before casting to size_t, where -1 would become a huge index.
  return -1;
}

void Table::Print() const {
  auto head = [&](const char* first, const std::vector<std::string>& columns) {
    std::printf("| shape | N | operation | class |%s", first);
    for (const std::string& c : columns) std::printf(" %s |", c.c_str());
    std::printf("\n|---|---|---|---|");
    // Markdown needs one mark per column; the four fixed ones are already printed above.
    for (size_t i = 0; i < columns.size() + (first[0] != 0 ? 1 : 0); ++i) std::printf("---|");
    std::printf("\n");
  };
  auto lead = [](const Row& row) {
    std::printf("| %s | %d | %s | %s |", row.shape.c_str(), row.n, row.operation.c_str(),
                row.durable ? "b" : "a");
  };

  std::printf("Operations per second: median of the rounds (slowest-fastest round).\n\n");
  std::vector<std::string> labels;
  for (const std::string& name : names_) labels.push_back(Label(name));
  head("", labels);
  for (const Row& row : rows_) {
    lead(row);
    for (const Series& s : row.results) std::printf(" %s |", Cell(SpreadOf(s.rates), Rate).c_str());
    std::printf("\n");
  }

  // Ratios of rates taken in the same round; against the disk, the time of ours per change
  // over the disk's (1.10: ours takes 10 % longer than a bare write and sync).
  const int ours = Index("ours");
  std::vector<std::pair<std::string, int>> against;
  for (const char* other : {"tuned", "wal", "sqlite"}) {
    // An engine missing from this run gets no column; the index kept here later picks its Series
    // in each row.
    if (Index(other) >= 0) against.emplace_back(std::string("ours/") + Label(other), Index(other));
  }
  const int disk = Index("disk");
  // Needs ours and at least one SQLite engine; the disk alone does not bring this table out.
  if (ours >= 0 && !against.empty()) {
    std::printf(
        "\nRatios of ours to the others, taken round by round: median (lowest-highest).\n\n");
    std::vector<std::string> columns;
    for (const auto& a : against) columns.push_back(a.first);
    if (disk >= 0) columns.emplace_back("ours' time / disk's limit");
    head("", columns);
    for (const Row& row : rows_) {
      lead(row);
      const Series& o = row.results[static_cast<size_t>(ours)];
      for (const auto& a : against) {
        std::printf(" %s |",
                    Cell(SpreadOf(Quotients(o, row.results[static_cast<size_t>(a.second)])), Ratio)
                        .c_str());
      }
      if (disk >= 0) {
        // The disk's rate goes on top because time is the inverse of rate: disk 1100 and ours 1000
        // per second give 1.10. Rows that are not durable have no disk rates, so the cell is
        // blank.
        std::printf(
            " %s |",
            Cell(SpreadOf(Quotients(row.results[static_cast<size_t>(disk)], o)), Ratio).c_str());
      }
      std::printf("\n");
    }
  }

  std::printf("\nCalls that reached the operating system per operation (syncs per operation).\n\n");
  head("", labels);
  for (const Row& row : rows_) {
    lead(row);
    for (const Series& s : row.results) {
      // The empty cell keeps later engines under their own headings.
      if (s.ops == 0) {
        std::printf(" |");
      } else if (row.durable) {
        std::printf(" %.1f (%.2f) |", s.CallsPerOp(), s.SyncsPerOp());
      } else {
        std::printf(" %.1f |", s.CallsPerOp());
      }
    }
    std::printf("\n");
  }
  std::fflush(stdout);
}

}  // namespace qm::bench
