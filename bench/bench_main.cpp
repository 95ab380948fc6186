// The main of every Google Benchmark program here: it runs the benchmarks as the library's own
// main does, and ends with status 1 when any of them stopped with an error, so that `make bench`
// stops there instead of printing a table with a hole in it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

// The console table, noting every run that reported an error.
class FailureNotingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) {
        ++failed_;
        std::fprintf(stderr, "benchmark failed: %s: %s\n", run.benchmark_name().c_str(),
                     run.error_message.c_str());
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  int failed() const { return failed_; }

 private:
  int failed_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  FailureNotingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.failed() > 0) {
    std::fprintf(stderr, "%d benchmark(s) failed\n", reporter.failed());
    return 1;
  }
  return 0;
}
