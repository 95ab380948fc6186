// The clerk's waits: the whole program in the headless shop (real files in a temporary folder,
// a scripted keyboard), timed from the key that starts an operation to the moment the program
// asks for the next key. Each operation runs on a shop of 1,000 items and 500 customers ("full")
// and on a shop holding only what the operation needs ("empty": no records at all for start-up
// and the list, the one item found or looked up, the fourteen items of the sale).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "register_shop.h"

namespace qm::bench {
namespace {

using cash_register::testing::ChooseCash;
using cash_register::testing::Item;
using cash_register::testing::RegisterShop;
using cash_register::testing::RingItem;
using Clock = std::chrono::steady_clock;

constexpr int kItems = 1000;
constexpr int kCustomers = 500;

std::string IsbnOf(int i) {
  char text[16];
  std::snprintf(text, sizeof text, "%010d", 100000007 + i * 7919);
  return text;
}
std::string TitleOf(int i) {
  // Titles spread over the alphabet, so that a find lands in the middle of the index.
  std::string title(1, static_cast<char>('A' + (i * 7) % 26));
  return title + "TITLE NUMBER " + std::to_string(i);
}
Item ItemOf(int i) {
  Item item;
  item.isbn = IsbnOf(i);
  item.name = TitleOf(i);
  item.cost = "8.00";
  item.sellPrice = "12.95";
  item.qtyOnHand = "50";
  return item;
}

// The shop of the run: every item (or just `needed` of them) and the customers.
void Fill(RegisterShop& shop, bool full, int needed) {
  int items = full ? kItems : needed;
  for (int i = 0; i < items; ++i) shop.AddItem(ItemOf(i));
  if (full) {
    for (int i = 0; i < kCustomers; ++i) shop.AddCustomer("Customer " + std::to_string(i) + ", A");
  }
}

// Runs a prepared script whose Then checks call Start and Stop around the operation; the time
// between them is the iteration's time.
class Stopwatch {
 public:
  void Start() { start_ = Clock::now(); }
  void Stop() { seconds_ = std::chrono::duration<double>(Clock::now() - start_).count(); }
  double seconds() const { return seconds_; }
  void Fail() { failed_ = true; }
  bool failed() const { return failed_; }

 private:
  bool failed_ = false;
  Clock::time_point start_;
  double seconds_ = 0;
};

// One operation: `prepare` fills the script up to the operation and around it; `done` tells
// whether the run did what was timed.
template <typename Prepare, typename Done>
void Measure(benchmark::State& state, int needed, Prepare prepare, Done done) {
  bool full = state.range(0) != 0;
  for (auto _ : state) {
    RegisterShop shop;
    Fill(shop, full, needed);
    Stopwatch watch;
    prepare(shop, watch);
    shop.Run();
    state.SetIterationTime(watch.seconds());
    if (watch.failed() || !done(shop, full)) state.SkipWithError("the operation did not happen");
  }
  state.SetLabel(full ? "1,000 items, 500 customers" : "empty");
}

void BM_StartUpToTheRegister(benchmark::State& state) {
  bool full = state.range(0) != 0;
  for (auto _ : state) {
    RegisterShop shop;
    Fill(shop, full, 0);
    Stopwatch watch;
    shop.Then([&] { watch.Stop(); });
    watch.Start();
    shop.Run();
    state.SetIterationTime(watch.seconds());
  }
  state.SetLabel(full ? "1,000 items, 500 customers" : "empty");
}

void BM_FindByTitle(benchmark::State& state) {
  Measure(
      state, 1,
      [](RegisterShop& shop, Stopwatch& watch) {
        shop.Type("F1", "F", TitleOf(0));
        shop.Then([&] { watch.Start(); }).Type("Enter").Then([&shop, &watch] {
          watch.Stop();
          if (shop.Field(1) != IsbnOf(0)) watch.Fail();
        });
      },
      [](RegisterShop&, bool) { return true; });
}

void BM_IsbnLookupInTheRegister(benchmark::State& state) {
  Measure(
      state, 1,
      [](RegisterShop& shop, Stopwatch& watch) {
        ChooseCash(shop);
        shop.Type(IsbnOf(0)).Then([&] { watch.Start(); }).Type("Enter").Then([&shop, &watch] {
          watch.Stop();
          if (!shop.ScreenHas(TitleOf(0))) watch.Fail();
        });
      },
      [](RegisterShop&, bool) { return true; });
}

void BM_PostingAFourteenLineSale(benchmark::State& state) {
  Measure(
      state, 14,
      [](RegisterShop& shop, Stopwatch& watch) {
        ChooseCash(shop);
        for (int i = 0; i < 14; ++i) RingItem(shop, IsbnOf(i));
        // Tender: cash, no discount, the amount tendered as offered; the last F10 prints the
        // receipt and posts the sale.
        shop.Type("F10", "Enter", "Enter", "Enter");
        shop.Then([&] { watch.Start(); }).Type("F10").Then([&] { watch.Stop(); });
      },
      [](RegisterShop& shop, bool) { return shop.StoredConfig().LastInvoiceNumber == 12; });
}

void BM_PrintingList1(benchmark::State& state) {
  Measure(
      state, 0,
      [](RegisterShop& shop, Stopwatch& watch) {
        shop.Type("F2").Then([&] { watch.Start(); }).Type("1").Then([&] { watch.Stop(); });
      },
      [](RegisterShop& shop, bool full) {
        // A line per item (at least) when full.
        return !full || shop.PrintedLines().size() > kItems;
      });
}

void Shops(benchmark::internal::Benchmark* b) {
  b->Arg(0)->Arg(1)->ArgName("full")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_StartUpToTheRegister)->Apply(Shops);
BENCHMARK(BM_FindByTitle)->Apply(Shops);
BENCHMARK(BM_IsbnLookupInTheRegister)->Apply(Shops);
BENCHMARK(BM_PostingAFourteenLineSale)->Apply(Shops);
BENCHMARK(BM_PrintingList1)->Apply(Shops);

}  // namespace
}  // namespace qm::bench
