// The first lookups of a run in a large shop: each run is a fresh start of the whole program on
// the same files (the headless shop of the tests), so its read caches start empty. Times the
// first ISBN lookups at the register's item line, spread over the file, and the first find by
// title in F1, from the Enter that starts them to the moment the program asks for the next key;
// and the growth of the process's memory over those lookups and over a walk of every title
// (inventory list 1), which fills the caches. Prints min / median / max.
//
// Options: --sizes=100000,262140 (titles), --runs=10, --lookups=8 (per run).
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "big_shop.h"
#include "platform/printer_port.h"

namespace qm::bench {
namespace {

using cash_register::testing::ChooseCash;
using cash_register::testing::RegisterShop;

// A line of /proc/self/status in MiB ("VmRSS", "VmHWM").
double StatusMiB(const std::string& name) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(name + ":", 0) == 0) return std::stod(line.substr(name.size() + 1)) / 1024.0;
  }
  return 0;
}

// Gives the memory freed so far back to the system and lets VmHWM start again from what the
// process holds then, so that what a run takes shows as growth.
void ResetPeak() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

[[noreturn]] void Fail(const char* what, const RegisterShop& shop) {
  std::fprintf(stderr, "%s:\n%s\n", what, shop.Screen().c_str());
  std::exit(1);
}

void FirstLookups(int titles, int runs, int lookups) {
  RegisterShop shop;
  if (!FillTitles(shop, titles)) std::exit(1);
  auto printer = platform::MakePrinter("", shop.folder());
  shop.UsePrinter(*printer);
  std::mt19937 random(42);
  std::uniform_int_distribution<int> pick(0, titles - 1);
  std::vector<double> first;
  std::vector<double> worst;
  std::vector<double> all;
  std::vector<double> find;
  std::vector<double> grown;
  for (int run = 0; run < runs; ++run) {
    Clock::time_point start;
    double run_worst = 0;
    double before = 0;
    ChooseCash(shop);
    shop.Then([&] {
      ResetPeak();
      before = StatusMiB("VmRSS");
    });
    for (int k = 0; k < lookups; ++k) {
      const int title = pick(random);
      shop.Type(IsbnOf(title)).Then([&] { start = Clock::now(); });
      shop.Type("Enter").Then([&, k, title] {
        const double ms = MillisecondsSince(start);
        if (!shop.ScreenHas(TitleOf(title))) Fail("an ISBN lookup found nothing", shop);
        if (k == 0) first.push_back(ms);
        all.push_back(ms);
        run_worst = std::max(run_worst, ms);
      });
      shop.Type("Enter");  // the quantity as preset
    }
    shop.Then([&] { grown.push_back(StatusMiB("VmHWM") - before); });
    shop.Run();
    worst.push_back(run_worst);
    // A fresh run for the first find by title.
    const int title = pick(random);
    shop.Type("F1", "F", TitleOf(title)).Then([&] { start = Clock::now(); });
    shop.Type("Enter").Then([&, title] {
      find.push_back(MillisecondsSince(start));
      if (shop.Field(1) != IsbnOf(title)) Fail("a find by title found another", shop);
    });
    shop.Run();
  }
  // A fresh run that walks every title: the caches' peak at this size.
  double before_walk = 0;
  double walk_peak = 0;
  shop.Then([&] {
    ResetPeak();
    before_walk = StatusMiB("VmRSS");
  });
  shop.Type("F2", "1").Then([&] { walk_peak = StatusMiB("VmHWM") - before_walk; });
  shop.Run();
  if (std::filesystem::file_size(shop.folder() + "/" + platform::kDefaultPrinterFile) <
      static_cast<uintmax_t>(titles) * 40) {
    Fail("the walk printed less than a line a title", shop);
  }
  std::printf("%7d titles  first ISBN lookup of a run    %s\n", titles, Spread(first).c_str());
  std::printf("%7d titles  worst of the first %d lookups  %s\n", titles, lookups,
              Spread(worst).c_str());
  std::printf("%7d titles  each of the first %d lookups   %s\n", titles, lookups,
              Spread(all).c_str());
  std::printf("%7d titles  first find by title (F1)      %s\n", titles, Spread(find).c_str());
  std::sort(grown.begin(), grown.end());
  std::printf("%7d titles  peak memory growth over the lookups: %.1f MiB (median), %.1f (max)\n",
              titles, grown[grown.size() / 2], grown.back());
  std::printf("%7d titles  peak memory growth over a walk of every title: %.1f MiB\n", titles,
              walk_peak);
}

}  // namespace
}  // namespace qm::bench

int main(int argc, char** argv) {
  std::vector<int> sizes = {100000, 262140};
  int runs = 10;
  int lookups = 8;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    using qm::bench::IntOption;
    if (!qm::bench::SizesOption(arg, &sizes) && !IntOption(arg, "--runs=", &runs) &&
        !IntOption(arg, "--lookups=", &lookups)) {
      std::fprintf(stderr, "usage: first_lookups_bench [--sizes=N,...] [--runs=N] [--lookups=N]\n");
      return 2;
    }
  }
  for (int size : sizes) qm::bench::FirstLookups(size, runs, lookups);
  return 0;
}
