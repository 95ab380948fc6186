// Printing in the whole program (the headless shop of the tests, real files): inventory list 1
// of every title, and the posting of a fourteen-line sale with its receipt, each on the default
// file printer (LPT1.TXT in the shop's folder) and through a print command (`|cat >/dev/null`),
// the two interleaved run by run. Timed from the key that starts the printing to the moment the
// program asks for the next key. Prints min / median / max.
//
// Options: --sizes=1000,100000 (titles in the shop for the list), --runs=5 (lists per size and
// printer), --sales=20 (sales per printer, in a shop of 1,000 titles).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "big_shop.h"
#include "platform/printer_port.h"

namespace qm::bench {
namespace {

using cash_register::testing::ChooseCash;
using cash_register::testing::RegisterShop;
using cash_register::testing::RingItem;

struct Printers {
  const char* name;
  std::string binding;  // as the `printer` setting holds it
};

const Printers kPrinters[] = {{"file LPT1.TXT", ""}, {"command |cat", "|cat >/dev/null"}};

// One run of the program that does `keys_before`, then times the key `timed`.
template <typename Before>
double TimeOneRun(RegisterShop& shop, platform::Printer& printer, Before keys_before,
                  const char* timed) {
  shop.UsePrinter(printer);
  Clock::time_point start;
  double ms = 0;
  keys_before(shop);
  shop.Then([&] { start = Clock::now(); }).Type(timed).Then([&] { ms = MillisecondsSince(start); });
  shop.Run();
  std::filesystem::remove(shop.folder() + "/" + platform::kDefaultPrinterFile);
  return ms;
}

void Lists(int titles, int runs) {
  RegisterShop shop;
  if (!FillTitles(shop, titles)) std::exit(1);
  std::vector<double> ms[2];
  for (int run = 0; run < runs; ++run) {
    for (int p = 0; p < 2; ++p) {
      auto printer = platform::MakePrinter(kPrinters[p].binding, shop.folder());
      ms[p].push_back(TimeOneRun(
          shop, *printer, [](RegisterShop& s) { s.Type("F2"); }, "1"));
    }
  }
  for (int p = 0; p < 2; ++p) {
    std::printf("list 1 of %7d titles  %-15s %s\n", titles, kPrinters[p].name,
                Spread(ms[p]).c_str());
  }
}

void Sales(int sales) {
  RegisterShop shop;
  if (!FillTitles(shop, 1000)) std::exit(1);
  std::vector<double> ms[2];
  for (int run = 0; run < sales; ++run) {
    for (int p = 0; p < 2; ++p) {
      auto printer = platform::MakePrinter(kPrinters[p].binding, shop.folder());
      ms[p].push_back(TimeOneRun(
          shop, *printer,
          [](RegisterShop& s) {
            ChooseCash(s);
            for (int i = 0; i < 14; ++i) RingItem(s, IsbnOf(i));
            s.Type("F10", "Enter", "Enter", "Enter");  // cash, no discount, as offered
          },
          "F10"));
    }
  }
  for (int p = 0; p < 2; ++p) {
    std::printf("fourteen-line sale     %-15s %s\n", kPrinters[p].name, Spread(ms[p]).c_str());
  }
  std::sort(ms[0].begin(), ms[0].end());
  std::sort(ms[1].begin(), ms[1].end());
  std::printf("sale, file / command (medians): %.2f\n",
              ms[0][ms[0].size() / 2] / ms[1][ms[1].size() / 2]);
}

}  // namespace
}  // namespace qm::bench

int main(int argc, char** argv) {
  std::vector<int> sizes = {1000, 100000};
  int runs = 5;
  int sales = 20;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    using qm::bench::IntOption;
    if (!qm::bench::SizesOption(arg, &sizes) && !IntOption(arg, "--runs=", &runs) &&
        !IntOption(arg, "--sales=", &sales)) {
      std::fprintf(stderr, "usage: printing_bench [--sizes=N,...] [--runs=N] [--sales=N]\n");
      return 2;
    }
  }
  qm::bench::Sales(sales);
  for (int size : sizes) qm::bench::Lists(size, runs);
  return 0;
}
