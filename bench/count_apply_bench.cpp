// Applying a stock count to a large shop in the whole program (the headless shop of the tests,
// real files): every title counted with a quantity other than its own, so that the one
// transaction rewrites every record, then zeroes nothing else. Timed from the answer to the last
// question to the page that says what changed. The memory is the peak resident size of a child
// process that makes the run, beside the size it started from (the shop built in the parent).
//
// Options: --sizes=10000,100000 (titles), --runs=5.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "big_shop.h"
#include "stock/stock.h"
#include "stock_counts/count_file.h"

namespace qm::bench {
namespace {

using cash_register::testing::RegisterShop;

long PeakKib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A count of every title, each with `copies`, appended to QMKCOUNT.DAT as its scans would be.
void WriteCount(RegisterShop& shop, int titles, int copies) {
  std::string bytes = shop.FileBytes(stock_counts::kCountFileName);
  if (bytes.empty()) bytes = stock_counts::CountHeader();
  for (int i = 0; i < titles; ++i) {
    stock_counts::CountEntry entry;
    entry.scan = {IsbnOf(i), stock_counts::ScanHow::kTypedOver, copies};
    bytes += stock_counts::EncodeEntry(entry);
  }
  shop.WriteFile(stock_counts::kCountFileName, bytes);
}

void Apply(int titles, int runs) {
  RegisterShop shop;
  if (!FillTitles(shop, titles)) std::exit(1);
  shop.Run();  // the files as every run leaves them
  std::vector<double> ms;
  std::vector<long> grown;
  for (int run = 0; run < runs; ++run) {
    WriteCount(shop, titles, 10 + run % 2);
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) std::exit(1);
    const long before = PeakKib();
    const pid_t child = fork();
    if (child == 0) {
      Clock::time_point start;
      double took = 0;
      shop.Type("Y", "Enter", "N")
          .Then([&] { start = Clock::now(); })
          .Type("Enter")
          .Then([&] { took = MillisecondsSince(start); })
          .Type("Enter");
      shop.RunActivity(stock::ApplyCount);
      const long peak = PeakKib();
      const ssize_t w1 = write(pipe_fds[1], &took, sizeof took);
      const ssize_t w2 = write(pipe_fds[1], &peak, sizeof peak);
      _exit(w1 == sizeof took && w2 == sizeof peak ? 0 : 1);
    }
    double took = 0;
    long peak = 0;
    const bool read_ok = read(pipe_fds[0], &took, sizeof took) == sizeof took &&
                         read(pipe_fds[0], &peak, sizeof peak) == sizeof peak;
    int status = 0;
    waitpid(child, &status, 0);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    if (!read_ok || status != 0) std::exit(1);
    ms.push_back(took);
    grown.push_back(peak - before);
  }
  std::sort(grown.begin(), grown.end());
  std::printf(
      "apply a count of %7d titles (every record rewritten)  %s  peak RSS +%ld / %ld / %ld "
      "KiB over %ld KiB\n",
      titles, Spread(ms).c_str(), grown.front(), grown[grown.size() / 2], grown.back(), PeakKib());
}

}  // namespace
}  // namespace qm::bench

int main(int argc, char** argv) {
  std::vector<int> sizes = {10000, 100000};
  int runs = 5;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!qm::bench::SizesOption(arg, &sizes) && !qm::bench::IntOption(arg, "--runs=", &runs)) {
      std::fprintf(stderr, "usage: count_apply_bench [--sizes=N,...] [--runs=N]\n");
      return 2;
    }
  }
  for (int size : sizes) qm::bench::Apply(size, runs);
  return 0;
}
