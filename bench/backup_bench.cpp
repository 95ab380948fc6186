// What a backup costs: a shop of 1,000 items and 500 customers on the real file system in a
// temporary folder, copied file by file (each synced), checked as quillmark-check checks a shop,
// renamed and pruned, as the program does before a clearing. Counters: the bytes a backup holds.
// And sixty business days of a 100,000-title shop, each followed by its day-start backup.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "backup/backup.h"
#include "bench_setup.h"
#include "journal/sales_journal.h"
#include "platform/coding.h"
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

// Adds an item of these fields (each cut or padded to its width) under both of its keys.
void AddItem(store::RecordStore& store, records::ItemFields fields) {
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

// Adds a customer of this name and address, the other fields blank.
void AddCustomer(store::RecordStore& store, const std::string& name, const std::string& address) {
  records::CustomerFields fields = records::CustomerFields::Blank();
  fields.Field(1) = name;
  fields.Field(2) = address;
  for (int f = 1; f <= records::kCustomerFieldCount; ++f) {
    fields.Field(f) = records::FitText(fields.Field(f), records::kCustomerFieldWidths[f - 1]);
  }
  records::PackedCustomer packed = records::PackCustomer(fields);
  std::string key = packed.key;
  QM_BENCH_REQUIRE(
      store.AddRecord(records::CustomerIndex, records::kCustomerDataSlot, key, packed.record));
}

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
        AddItem(store, fields);
      }
      for (int i = 0; i < kCustomers; ++i) {
        AddCustomer(store, "CUSTOMER " + std::to_string(i), "1 Elm Road");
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

// Adds up the files directly in the folder and does not enter subfolders. A folder that can't be
// opened makes the iterator throw.
uint64_t FolderBytes(const std::string& folder) {
  uint64_t bytes = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) bytes += entry.file_size();
  }
  return bytes;
}

void BM_Backup(benchmark::State& state) {
  // The first call of Shop() builds the shop here, before the timed loop starts.
  std::unique_ptr<platform::FileSystem> files = platform::MakePosixFileSystem(Shop());
  // The backups lie inside the shop folder, so the removal at exit takes them too.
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
    // Moves the time on by a second, so that two backups in a row carry different times: 10:00:59
    // is followed by 10:01:00.
    when.second = (when.second + 1) % 60;
    if (when.second == 0) ++when.minute;
  }
  state.counters["backup_bytes"] = static_cast<double>(bytes);
  state.counters["items"] = kItems;
  state.counters["customers"] = kCustomers;
}
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond);

// The shop of a day-start backup: kTitles items, kShopCustomers customers and a sales journal
// of kJournalSales sales, built once in a temporary folder (removed at exit), with the day's
// changes made by DayOfSales between the backups.
constexpr int kTitles = 100'000;
constexpr int kShopCustomers = 2'000;
constexpr int kJournalSales = 20'000;
constexpr int kSalesPerDay = 300;
constexpr int kDays = 60;

std::string TitleIsbn(int i) {
  char text[16];
  std::snprintf(text, sizeof text, "%010d", 100000007 + i * 7919);
  return text;
}

// A sale of one to three lines as the register journals it, with a receipt of its lines.
std::string SaleEntry(int32_t invoice, std::mt19937& random) {
  journal::JournalEntry entry;
  entry.invoiceNumber = invoice;
  entry.date = "03-15-2024";
  entry.time = "10:15:00";
  entry.customer = records::FitText("! CASH", 30);
  entry.tenderType = "CASH    ";
  const int lines = 1 + static_cast<int>(random() % 3);
  for (int n = 1; n <= lines; ++n) {
    const int title = static_cast<int>(random() % kTitles);
    entry.lines.push_back({n, TitleIsbn(title),
                           records::FitText("Title number " + std::to_string(title), 50), false, 1,
                           1995, 1295, 1995});
    entry.receipt += "  Title number " + std::to_string(title) + "      1   19.95   19.95\r\n";
  }
  entry.receipt += "  TOTAL " + std::to_string(invoice) + "\r\n";
  entry.subTotalCents = 1995L * lines;
  entry.amountDueCents = entry.subTotalCents;
  entry.tenderedCents = entry.subTotalCents;
  return journal::EncodeEntry(entry);
}

void AppendTo(platform::FileSystem& files, const char* name, const std::string& bytes) {
  std::unique_ptr<platform::File> file;
  QM_BENCH_REQUIRE(platform::OpenCreatingEmpty(files, name, &file));
  uint64_t size = 0;
  QM_BENCH_REQUIRE(file->Size(&size));
  QM_BENCH_REQUIRE(file->WriteAt(size, bytes.data(), bytes.size()));
}

// The invoice number the configuration record carries, so that the journal's last one agrees.
void SetLastInvoice(platform::FileSystem& files, int32_t invoice) {
  std::unique_ptr<platform::File> config;
  QM_BENCH_REQUIRE(platform::OpenCreatingEmpty(files, records::kConfigFileName, &config));
  std::string record(records::kConfigRecordLength, ' ');
  platform::Put32(record.data() + records::kLastInvoiceNumberOffset,
                  static_cast<uint32_t>(invoice));
  QM_BENCH_REQUIRE(config->WriteAt(0, record.data(), record.size()));
}

int32_t g_invoice = 0;

// A day at the till: kSalesPerDay sales, each changing the quantity on hand of its titles, a few
// new customers and a few changed ones, the journal growing by the day's entries.
void DayOfSales(platform::FileSystem& files, std::mt19937& random, int day) {
  harness::ShopStore shop(files);
  store::RecordStore& store = shop.store();
  std::string journal;
  QM_BENCH_REQUIRE(store.BeginTransaction());
  for (int sale = 0; sale < kSalesPerDay; ++sale) {
    journal += SaleEntry(++g_invoice, random);
    const int lines = 1 + static_cast<int>(random() % 3);
    for (int n = 0; n < lines; ++n) {
      std::string key = records::IsbnKey(TitleIsbn(static_cast<int>(random() % kTitles)));
      std::string record;
      QM_BENCH_REQUIRE(
          store.FindRecord(records::IsbnIndex, records::kInventoryDataSlot, key, record));
      char quantity[8];
      std::snprintf(quantity, sizeof quantity, "%5d", static_cast<int>(random() % 90));
      std::copy(quantity, quantity + 5, record.begin() + 211);
      QM_BENCH_REQUIRE(store.UpdateRecord(records::kInventoryDataSlot, record));
    }
  }
  for (int i = 0; i < 3; ++i) {
    AddCustomer(store, "NEW CUSTOMER " + std::to_string(day) + "-" + std::to_string(i), "");
  }
  QM_BENCH_REQUIRE(store.CommitTransaction());
  QM_BENCH_REQUIRE(store.Checkpoint());
  AppendTo(files, journal::kJournalFileName, journal);
  SetLastInvoice(files, g_invoice);
}

// The big shop, built once.
const std::string& BigShop() {
  static const std::string* folder = [] {
    char name[] = "/tmp/qm_backup_bigXXXXXX";
    auto* made = new std::string(mkdtemp(name));
    std::atexit([] { fs::remove_all(BigShop()); });
    std::unique_ptr<platform::FileSystem> files = platform::MakePosixFileSystem(*made);
    harness::ShopStore shop(*files);
    store::RecordStore& store = shop.store();
    for (int i = 0; i < kTitles; ++i) {
      if (i % 10'000 == 0) QM_BENCH_REQUIRE(store.BeginTransaction());
      records::ItemFields fields = records::ItemFields::Blank();
      fields.Field(1) = TitleIsbn(i);
      fields.Field(2) = "Title number " + std::to_string(i);
      fields.Field(3) = "Author " + std::to_string(i % 613);
      fields.Field(6) = "12.95";
      fields.Field(7) = "19.95";
      fields.Field(10) = std::to_string(i % 40);
      AddItem(store, fields);
      if (i % 10'000 == 9'999) QM_BENCH_REQUIRE(store.CommitTransaction());
    }
    QM_BENCH_REQUIRE(store.BeginTransaction());
    for (int i = 0; i < kShopCustomers; ++i) {
      AddCustomer(store, "CUSTOMER " + std::to_string(i), std::to_string(i) + " Elm Road");
    }
    QM_BENCH_REQUIRE(store.CommitTransaction());
    std::mt19937 random(7);
    std::string journal = journal::JournalHeader();
    while (g_invoice < kJournalSales) journal += SaleEntry(++g_invoice, random);
    AppendTo(*files, journal::kJournalFileName, journal);
    SetLastInvoice(*files, g_invoice);
    return made;
  }();
  return *folder;
}

// The disk a folder's files take, each file once however many names it has.
uint64_t DiskBytes(const std::string& folder) {
  std::set<std::pair<dev_t, ino_t>> seen;
  uint64_t bytes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    struct stat info {};
    if (lstat(entry.path().c_str(), &info) != 0) continue;
    if (seen.insert({info.st_dev, info.st_ino}).second) {
      bytes += static_cast<uint64_t>(info.st_blocks) * 512;
    }
  }
  return bytes;
}

// Sixty business days of a 100,000-title shop, each day's sales followed by the next day's
// first-start backup, sixty kept: each backup's time (min/median/max, the first one apart), the
// disk it added, and the disk the sixty take at the end.
void BM_SixtyDayStartBackups(benchmark::State& state) {
  std::unique_ptr<platform::FileSystem> files = platform::MakePosixFileSystem(BigShop());
  const std::string backups = BigShop() + "/backups";
  fs::remove_all(backups);
  const BackupOptions options{backups, kDays};
  std::mt19937 random(11);
  std::vector<double> times;
  std::vector<double> added;
  uint64_t before = 0;
  platform::DateTime when{2024, 3, 1, 8, 0, 0};
  for (auto _ : state) {
    for (int day = 0; day < kDays; ++day) {
      if (day > 0) DayOfSales(*files, random, day);
      when.day = 1 + day % 28;
      when.month = 3 + day / 28;
      const auto start = std::chrono::steady_clock::now();
      const BackupResult result =
          TakeBackup(platform::RealFolders(), BigShop(), *files, options, Reason::kDayStart, when);
      times.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count());
      if (!result.taken) {
        state.SkipWithError(result.problem.c_str());
        return;
      }
      const uint64_t now = DiskBytes(backups);
      added.push_back(static_cast<double>(now - before));
      before = now;
    }
  }
  state.counters["first_ms"] = times.front();
  state.counters["first_MB"] = added.front() / 1e6;
  std::vector<double> later(times.begin() + 1, times.end());
  std::sort(later.begin(), later.end());
  state.counters["later_min_ms"] = later.front();
  state.counters["later_median_ms"] = later[later.size() / 2];
  state.counters["later_max_ms"] = later.back();
  std::vector<double> later_added(added.begin() + 1, added.end());
  std::sort(later_added.begin(), later_added.end());
  state.counters["later_median_MB"] = later_added[later_added.size() / 2] / 1e6;
  state.counters["sixty_MB"] = static_cast<double>(DiskBytes(backups)) / 1e6;
  state.counters["shop_MB"] = static_cast<double>(FolderBytes(BigShop())) / 1e6;
}
BENCHMARK(BM_SixtyDayStartBackups)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace qm::backup
