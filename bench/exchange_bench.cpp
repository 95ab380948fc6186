// CSV exchange speed: quillmark-import of a 10,000-item catalogue into an empty shop (checked on
// copies, then stored as one transaction), quillmark-export of the 10,000 items, and
// quillmark-export sales of a journal of 10,000 sale lines, on the real file system in a
// temporary folder. The item limit is raised for the measurement, since the
// entry screens' limit is 1,001 items.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bench_setup.h"
#include "exchange/exchange_commands.h"
#include "journal/sales_journal.h"
#include "platform/file_system.h"
#include "records/config_record.h"
#include "records/customer_record.h"
#include "records/inventory_record.h"
#include "records/isbn.h"
#include "records/text.h"
#include "sample_sales.h"
#include "store/record_store.h"
#include "store_files.h"

namespace qm::exchange {
namespace {

namespace fs = std::filesystem;

constexpr int kItems = 10'000;

// A new shop folder with the five store files, empty, as the first start leaves them.
std::string NewShop() {
  char name[] = "/tmp/qm_exchange_benchXXXXXX";
  const std::string folder = mkdtemp(name);
  std::unique_ptr<platform::FileSystem> files = platform::MakePosixFileSystem(folder);
  store::RecordStore store(*files);
  bench::CreateStoreFiles(store);
  return folder;
}

// A supplier's catalogue: ISBN-13s, titles, authors, prices and quantities.
std::string Catalogue() {
  std::string csv = "ISBN,Title,Author,Publisher,Cost,Price,Qty\r\n";
  for (int i = 0; i < kItems; ++i) {
    std::string nine = std::to_string(100'000'000 + i * 7919 % 900'000'000);
    const std::string twelve = "978" + nine;
    csv += twelve + records::Ean13Check(twelve) + ",\"Title " + std::to_string(i % 7000) +
           ", volume " + std::to_string(i) + "\",Author " + std::to_string(i % 613) +
           ",Publisher,4.50,9.95," + std::to_string(i % 40) + "\r\n";
  }
  return csv;
}

const exchange::ExchangeLimits kRaised{kItems + 1, kItems + 1};

void BM_Import10000Items(benchmark::State& state) {
  const std::string csv = Catalogue();
  for (auto _ : state) {
    state.PauseTiming();
    const std::string folder = NewShop();
    const std::string file = folder + "/catalogue.csv";
    { std::ofstream(file, std::ios::binary) << csv; }
    std::ostringstream out, err;
    state.ResumeTiming();
    const int status = exchange::RunImport({"inventory", file, folder}, out, err, kRaised);
    state.PauseTiming();
    if (status != 0 || out.str() != "Added 10000, updated 0, 0 unchanged.\n") {
      state.SkipWithError(("import failed: " + err.str()).c_str());
    }
    fs::remove_all(folder);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_Import10000Items)->Unit(benchmark::kMillisecond);

// Times quillmark-export of `what` from the shop in `folder` into a file there, 10,000 rows a
// run, and removes the folder.
void TimeExports(benchmark::State& state, const std::string& what, const std::string& folder) {
  for (auto _ : state) {
    std::ostringstream out, err;
    if (exchange::RunExport({what, "--out", folder + "/out.csv", folder}, out, err) != 0) {
      state.SkipWithError(("export failed: " + err.str()).c_str());
    }
  }
  state.SetItemsProcessed(state.iterations() * kItems);
  fs::remove_all(folder);
}

void BM_Export10000Items(benchmark::State& state) {
  const std::string folder = NewShop();
  const std::string file = folder + "/catalogue.csv";
  { std::ofstream(file, std::ios::binary) << Catalogue(); }
  std::ostringstream ignored;
  if (exchange::RunImport({"inventory", file, folder}, ignored, ignored, kRaised) != 0) {
    state.SkipWithError("the catalogue could not be imported");
  }
  TimeExports(state, "inventory", folder);
}
BENCHMARK(BM_Export10000Items)->Unit(benchmark::kMillisecond);

// A journal of 1,000 sales of ten lines each, over a month, every entry with a receipt of about
// a kilobyte as the register prints it.
std::string JournalOfLines() {
  std::string bytes = journal::JournalHeader();
  const std::string receipt = bench::SampleReceipt();
  for (int sale = 0; sale < kItems / 10; ++sale) {
    bytes += journal::EncodeEntry(
        bench::SampleSale(sale + 1, sale % 31 + 1, "12", "2026", 10, 2007, 30000, receipt));
  }
  return bytes;
}

void BM_ExportSales10000Lines(benchmark::State& state) {
  const std::string folder = NewShop();
  { std::ofstream(folder + "/" + records::kConfigFileName, std::ios::binary); }
  { std::ofstream(folder + "/" + journal::kJournalFileName, std::ios::binary) << JournalOfLines(); }
  TimeExports(state, "sales", folder);
}
BENCHMARK(BM_ExportSales10000Lines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qm::exchange
