// quillmark-import delivery: a supplier's delivery file received under the shop's lock, first as a
// dry run on the files as the next start finds them, then, for a sound file, on the shop's own.
#include <fstream>
#include <iostream>

#include "cli/exit_status.h"
#include "exchange/delivery_import.h"
#include "exchange/exchange_commands.h"
#include "exchange/import_rows.h"
#include "exchange/opened_shop.h"
#include "platform/clock.h"
#include "platform/system_clock.h"
#include "records/money.h"
#include "records/text.h"

namespace qm::exchange {

namespace {

constexpr const char* kCommand = "quillmark-import";

// Opens the inventory over `files`, runs the delivery import and closes the files again. False
// when the files cannot be opened: the reason is on `err`.
bool RunOnStore(platform::FileSystem& files, std::string_view csv,
                const DeliveryImportOptions& options, DeliveryImportReport* report,
                std::ostream& err) {
  store::RecordStore store(files, kCommandStoreOptions);
  store.set_checkpoint_bytes(kCommandCheckpointBytes);
  if (store.Recover() != store::StoreStatus::kOk) {
    err << kCommand << ": " << store.recovery_problem() << "; nothing was changed\n";
    return false;
  }
  const store::StoreStatus opened = OpenStoreFiles(store, Exchanged::kInventory);
  if (opened != store::StoreStatus::kOk) {
    err << kCommand << ": the inventory cannot be opened: " << store::StatusText(opened) << " ("
        << store::StatusNumber(opened) << "); nothing was changed\n";
    return false;
  }
  *report = ImportDelivery(store, csv, options);
  static_cast<void>(CloseStoreFiles(store, Exchanged::kInventory));
  return true;
}

// The file's bytes (standard input for "-"); false when it cannot be read or is too large.
bool ReadDeliveryFile(const std::string& path, std::string* bytes, std::ostream& err) {
  std::ifstream file;
  std::istream* in = &std::cin;
  if (path != "-") {
    file.open(path, std::ios::binary);
    in = &file;
  }
  // Read no more than a chunk past what a delivery can hold, whatever the size of the file.
  bytes->clear();
  char chunk[64 * 1024];
  while (*in && bytes->size() <= kMostDeliveryFileBytes) {
    in->read(chunk, sizeof chunk);
    bytes->append(chunk, static_cast<size_t>(in->gcount()));
  }
  if (in->bad() || (!*in && !in->eof())) {
    err << kCommand << ": " << path << ": cannot be read; nothing was changed\n";
    return false;
  }
  if (bytes->size() > kMostDeliveryFileBytes) {
    err << kCommand << ": " << path << ": more than a delivery can hold; nothing was changed\n";
    return false;
  }
  return true;
}

std::string Amount(int64_t cents) {
  const std::string money = records::Money9(cents);
  return money.substr(money.find_first_not_of(' '));
}

}  // namespace

int RunDeliveryImport(const std::string& path, const std::string& supplier,
                      const cli::ShopFolder& shop_folder, bool dry_run,
                      const std::optional<ExchangeLimits>& given_limits, std::ostream& out,
                      std::ostream& err) {
  std::string csv;
  if (!ReadDeliveryFile(path, &csv, err)) return cli::kExitFailed;
  OpenedShop shop;
  int status = cli::kExitDone;
  if (!OpenShop(kCommand, shop_folder.path, Exchanged::kInventory, "nothing was changed", err,
                &status, &shop)) {
    return status;
  }
  ExchangeLimits limits{};
  if (!ShopLimits(kCommand, shop_folder.path, given_limits, &limits, err)) return cli::kExitFailed;
  platform::SystemClock clock;
  const platform::DateTime now = clock.Now();
  DeliveryImportOptions options;
  options.supplier = supplier;
  options.date = platform::DateText(now);
  options.time = platform::TimeText(now);
  options.max_records = limits.items;
  options.dry_run = true;
  DeliveryImportReport report;
  if (!RunOnStore(shop.next_start, csv, options, &report, err)) return cli::kExitFailed;
  if (report.errors.empty() && !dry_run) {
    options.dry_run = false;
    if (!RunOnStore(*shop.folder, csv, options, &report, err)) return cli::kExitFailed;
  }
  if (!report.errors.empty()) {
    for (const std::string& line : report.errors.lines) err << path << ": " << line << "\n";
    if (report.errors.left_off > 0) {
      err << path << ": and " << report.errors.left_off << " more errors\n";
    }
    err << kCommand << ": " << report.errors.size()
        << (report.errors.size() == 1 ? " error" : " errors") << "; nothing was changed\n";
    return cli::kExitFailed;
  }
  for (const std::string& line : report.warnings.lines) err << path << ": " << line << "\n";
  for (const std::string& line : report.lines) out << line << "\n";
  out << (dry_run ? "Would receive delivery " : "Received delivery ") << report.delivery << " from "
      << supplier << ": " << report.lines.size() << " lines, " << report.copies << " copies, cost "
      << Amount(report.cost_cents) << ", " << report.new_titles
      << (report.new_titles == 1 ? " new title" : " new titles")
      << (dry_run ? ". Dry run: nothing was written.\n" : ".\n");
  return cli::kExitDone;
}

}  // namespace qm::exchange
