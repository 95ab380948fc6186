// Reading while the till runs: the clerk's postings (the whole program in the headless shop of
// the tests, real files, fourteen-line cash sales in a shop of 1,000 titles), timed from the F10
// that posts to the moment the program asks for the next key, in rounds without and with a
// reader beside them: a thread that takes read views of the same folder again and again and
// reads each through a whole inventory export and a whole check. Then the view's cost on a large
// shop: the export and the check of 100,000 titles read through a view and through the files as
// the next start finds them (the tools' way when no program runs). Prints min / median / max.
//
// Options: --sales=30 (postings per round), --rounds=4, --titles=100000, --runs=5.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "big_shop.h"
#include "check/shop_check.h"
#include "exchange/export.h"
#include "exchange/opened_shop.h"
#include "platform/file_system.h"
#include "store/read_view.h"

namespace qm::bench {
namespace {

using cash_register::testing::ChooseCash;
using cash_register::testing::RegisterShop;
using cash_register::testing::RingItem;

// One whole reading of the shop through `files`: the inventory exported and the shop checked;
// false when a read failed (a view broken by the program's write-back).
bool ReadWhole(platform::FileSystem& files, size_t* bytes) {
  std::ostringstream csv;
  store::RecordStore store(files, exchange::kCommandStoreOptions);
  if (exchange::OpenStoreFiles(store, exchange::Exchanged::kInventory) != store::StoreStatus::kOk ||
      exchange::ExportInventory(store, csv) != store::StoreStatus::kOk) {
    return false;
  }
  *bytes = csv.str().size();
  return !store::HasErrors(check::CheckShop(files));
}

struct ReaderFigures {
  std::vector<double> view_ms;   // taking a view
  std::vector<double> whole_ms;  // the export and the check through it
  int broken = 0;                // views the program's write-back broke (read again)
  int unsettled = 0;             // views that did not settle in store::kViewAttempts tries
  std::string problem;           // what the first of those said
};

// Reads the folder again and again until told to stop.
void Reader(const std::string& folder, const std::atomic<bool>& stop, ReaderFigures* figures) {
  std::unique_ptr<platform::FileSystem> disk = platform::MakePosixFileSystem(folder);
  while (!stop) {
    const Clock::time_point start = Clock::now();
    store::ReadView view;
    std::string problem;
    if (!view.Take(*disk, &problem)) {
      if (figures->unsettled++ == 0) figures->problem = problem;
      continue;
    }
    figures->view_ms.push_back(MillisecondsSince(start));
    const Clock::time_point read = Clock::now();
    size_t bytes = 0;
    if (!ReadWhole(view, &bytes) || view.broken()) {
      ++figures->broken;
      continue;
    }
    figures->whole_ms.push_back(MillisecondsSince(read));
  }
}

// `sales` postings in one run of the program; their times into *ms.
void Postings(RegisterShop& shop, int sales, std::vector<double>* ms) {
  // The keys run later, in shop.Run(): the time point outlives the script.
  auto start = std::make_shared<Clock::time_point>();
  for (int sale = 0; sale < sales; ++sale) {
    ChooseCash(shop);
    for (int i = 0; i < 14; ++i) RingItem(shop, IsbnOf((sale * 14 + i) % 1000));
    shop.Type("F10", "Enter", "Enter", "Enter");  // cash, no discount, as offered
    shop.Then([start] { *start = Clock::now(); }).Type("F10").Then([ms, start] {
      ms->push_back(MillisecondsSince(*start));
    });
  }
  shop.Run();
}

void Till(int sales, int rounds) {
  RegisterShop shop;
  if (!FillTitles(shop, 1000)) std::exit(1);
  std::vector<double> alone, beside;
  ReaderFigures figures;
  for (int round = 0; round < rounds; ++round) {
    Postings(shop, sales, &alone);
    std::atomic<bool> stop{false};
    std::thread reader(Reader, shop.folder(), std::cref(stop), &figures);
    Postings(shop, sales, &beside);
    stop = true;
    reader.join();
  }
  std::printf("posting a fourteen-line sale, no reader     %s\n", Spread(alone).c_str());
  std::printf("posting a fourteen-line sale, reader beside %s\n", Spread(beside).c_str());
  std::printf("taking a view while the clerk posts         %s\n", Spread(figures.view_ms).c_str());
  std::printf("export and check of 1,000 titles, view      %s\n", Spread(figures.whole_ms).c_str());
  std::printf("views broken by a write-back and read again: %d; views that did not settle: %d %s\n",
              figures.broken, figures.unsettled, figures.problem.c_str());
}

void LargeShop(int titles, int runs) {
  RegisterShop shop;
  if (!FillTitles(shop, titles)) std::exit(1);
  std::unique_ptr<platform::FileSystem> disk = platform::MakePosixFileSystem(shop.folder());
  std::vector<double> take_ms, view_ms, files_ms;
  size_t bytes = 0;
  for (int run = 0; run < runs; ++run) {
    Clock::time_point start = Clock::now();
    store::ReadView view;
    std::string problem;
    if (!view.Take(*disk, &problem)) std::exit(1);
    take_ms.push_back(MillisecondsSince(start));
    start = Clock::now();
    if (!ReadWhole(view, &bytes)) std::exit(1);
    view_ms.push_back(MillisecondsSince(start));
    start = Clock::now();
    check::NextStartFiles next_start;
    if (!next_start.Show(*disk, &problem) || !ReadWhole(next_start, &bytes)) std::exit(1);
    files_ms.push_back(MillisecondsSince(start));
  }
  std::printf("%d titles (%zu bytes of CSV):\n", titles, bytes);
  std::printf("  taking a view                              %s\n", Spread(take_ms).c_str());
  std::printf("  export and check through the view          %s\n", Spread(view_ms).c_str());
  std::printf("  export and check as the next start finds   %s\n", Spread(files_ms).c_str());
}

}  // namespace
}  // namespace qm::bench

int main(int argc, char** argv) {
  int sales = 30, rounds = 4, titles = 100000, runs = 5;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    using qm::bench::IntOption;
    if (!IntOption(arg, "--sales=", &sales) && !IntOption(arg, "--rounds=", &rounds) &&
        !IntOption(arg, "--titles=", &titles) && !IntOption(arg, "--runs=", &runs)) {
      std::fprintf(stderr,
                   "usage: read_view_bench [--sales=N] [--rounds=N] [--titles=N] [--runs=N]\n");
      return 2;
    }
  }
  qm::bench::Till(sales, rounds);
  qm::bench::LargeShop(titles, runs);
  return 0;
}
