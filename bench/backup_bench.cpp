// What a backup costs: a shop of 1,000 items and 500 customers on the real file system in a
// temporary folder, copied file by file (each synced), checked as quillmark-check checks a shop,
// renamed and pruned, as the program does before a clearing. Counters: the bytes a backup holds.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "backup/backup.h"
#include "bench_setup.h"
#include "platform/file_system.h"
#include "platform/folders.h"
#include "records/config_record.h"
#include "records/customer_record.h"
#include "records/inventory_record.h"
#include "records/text.h"
#include "shop_store.h"
#include "shop_stores/shop_stores.h"

namespace qm::backup {
namespace {

namespace fs = std::filesystem;

constexpr int kItems = 1000;
constexpr int kCustomers = 500;

// A shop of kItems items and kCustomers customers in a temporary folder, removed at exit.
const std::string& Shop() {
  static const std::string* folder = [] {
    char name[] = "/tmp/qm_backup_benchXXXXXX";
    auto* made = new std::string(mkdtemp(name));
    std::atexit([] { fs::remove_all(Shop()); });
    std::unique_ptr<platform::FileSystem> files = platform::MakePosixFileSystem(*made);
    {
      harness::ShopStore shop(*files);
      store::RecordStore& store = shop.store();
      for (int i = 0; i < kItems; ++i) {
        records::ItemFields fields = records::ItemFields::Blank();
        const std::string isbn = std::to_string(1000000000 + i * 7);
        fields.Field(1) = isbn;
        fields.Field(2) = "Title number " + std::to_string(i);
        fields.Field(3) = "An Author";
        fields.Field(6) = "12.95";
        fields.Field(7) = "19.95";
        fields.Field(10) = "3";
        for (int f = 1; f <= records::kItemFieldCount; ++f) {
          fields.Field(f) = records::FitText(fields.Field(f), records::kItemFieldWidths[f - 1]);
        }
        records::PackedItem packed = records::PackItem(fields);
        std::string key = packed.nameKey;
        QM_BENCH_REQUIRE(
            store.AddRecord(records::NameIndex, records::kInventoryDataSlot, key, packed.record));
        key = packed.isbnKey;
        QM_BENCH_REQUIRE(store.AddKey(records::IsbnIndex, records::kInventoryDataSlot, key));
      }
      for (int i = 0; i < kCustomers; ++i) {
        records::CustomerFields fields = records::CustomerFields::Blank();
        fields.Field(1) = "CUSTOMER " + std::to_string(i);
        fields.Field(2) = "1 Elm Road";
        for (int f = 1; f <= records::kCustomerFieldCount; ++f) {
          fields.Field(f) = records::FitText(fields.Field(f), records::kCustomerFieldWidths[f - 1]);
        }
        records::PackedCustomer packed = records::PackCustomer(fields);
        std::string key = packed.key;
        QM_BENCH_REQUIRE(store.AddRecord(records::CustomerIndex, records::kCustomerDataSlot, key,
                                         packed.record));
      }
    }
    std::unique_ptr<platform::File> config;
    QM_BENCH_REQUIRE(files->Create(records::kConfigFileName, &config));
    const std::string record(records::kConfigRecordLength, ' ');
    QM_BENCH_REQUIRE(config->WriteAt(0, record.data(), record.size()));
    return made;
  }();
  return *folder;
}

uint64_t FolderBytes(const std::string& folder) {
  uint64_t bytes = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) bytes += entry.file_size();
  }
  return bytes;
}

void BM_Backup(benchmark::State& state) {
  std::unique_ptr<platform::FileSystem> files = platform::MakePosixFileSystem(Shop());
  const BackupOptions options{Shop() + "/backups", 3};
  platform::DateTime when{2024, 3, 15, 10, 0, 0};
  uint64_t bytes = 0;
  for (auto _ : state) {
    const BackupResult result =
        TakeBackup(platform::RealFolders(), Shop(), *files, options, Reason::kByHand, when);
    if (!result.taken) {
      state.SkipWithError(result.problem.c_str());
      return;
    }
    bytes = FolderBytes(result.path);
    when.second = (when.second + 1) % 60;
    if (when.second == 0) ++when.minute;
  }
  state.counters["backup_bytes"] = static_cast<double>(bytes);
  state.counters["items"] = kItems;
  state.counters["customers"] = kCustomers;
}
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qm::backup
