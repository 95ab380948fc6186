// quillmark-import: a spreadsheet's CSV file read into the inventory or the customers, every row
// checked first and the whole file stored as one transaction of the record store, under the
// shop's lock (it refuses while the program runs).
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "cli/command_line.h"
#include "customers/customer_file.h"
#include "exchange/import.h"
#include "exchange_commands.h"
#include "exchange_shop.h"
#include "inventory/inventory_store.h"
#include "platform/file_system.h"
#include "settings/settings_file.h"

namespace qm::tools {

const char* const kImportUsage =
    "usage: quillmark-import inventory|customers FILE [--dry-run] [--verbose]\n"
    "                        [--shop FOLDER | FOLDER]\n"
    "Reads a CSV file (UTF-8, a header row naming its columns) into the inventory or the\n"
    "customers of the shop in FOLDER (default: the current folder). An ISBN (a customer's name)\n"
    "not on file is added; one on file has the columns given changed. Every row is checked\n"
    "first: a file with errors is listed line by line and changes nothing; otherwise the whole\n"
    "file is stored at once. FILE - reads standard input. It does not run while the program\n"
    "runs on the shop.\n"
    "  --dry-run    check and tell what would be done; write nothing\n"
    "  --verbose    tell what became of each row\n"
    "Exit status: 0 done, 1 nothing changed (the reason on standard error), 2 wrong command\n"
    "line, 4 the program runs on the shop.\n";

ExchangeLimits ExchangeLimits::Of(const settings::Settings& shop) {
  // The entry screens refuse an Add once the file holds the limit; the import refuses a new
  // record while the file holds more than its count.
  return {shop.item_limit - 1, shop.customer_limit - 1};
}

namespace {

constexpr const char* kCommand = "quillmark-import";

bool ReadInput(const std::string& path, std::string* text) {
  if (path == "-") {
    text->assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    return !std::cin.bad();
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream whole;
  whole << file.rdbuf();
  *text = whole.str();
  return !file.bad();
}

const char* Verb(exchange::RowChange change) {
  switch (change) {
    case exchange::RowChange::kAdded:
      return "added";
    case exchange::RowChange::kUpdated:
      return "updated";
    case exchange::RowChange::kUnchanged:
      break;
  }
  return "unchanged";
}

void TellUnknownColumns(const exchange::ImportReport& report, std::ostream& out) {
  if (!report.unknown_columns.empty()) {
    out << "Columns not known, read past:";
    for (size_t i = 0; i < report.unknown_columns.size(); ++i) {
      out << (i == 0 ? " " : ", ") << '"' << report.unknown_columns[i] << '"';
    }
    out << "\n";
  }
}

void Tell(const exchange::ImportReport& report, bool dry_run, bool verbose, std::ostream& out) {
  TellUnknownColumns(report, out);
  if (verbose) {
    for (const exchange::RowOutcome& row : report.rows) {
      out << "line " << row.line << ": " << Verb(row.change) << " " << row.what << "\n";
    }
  }
  using exchange::RowChange;
  out << (dry_run ? "Would add " : "Added ") << report.Count(RowChange::kAdded)
      << (dry_run ? ", update " : ", updated ") << report.Count(RowChange::kUpdated) << ", "
      << report.Count(RowChange::kUnchanged) << " unchanged"
      << (dry_run ? ". Dry run: nothing was written.\n" : ".\n");
}

// Opens the store over `files`, runs the import and closes the files again (the last close
// writes what was committed back to the files; a failure there is written back by the next
// start, from the log). False when the files cannot be opened: the reason is on `err`.
bool RunOnStore(platform::FileSystem& files, Exchanged kind, const std::string& what,
                const std::string& csv, const exchange::ImportOptions& options,
                exchange::ImportReport* report, std::ostream& err) {
  store::RecordStore store(files);
  if (store.Recover() != store::StoreStatus::kOk) {
    err << kCommand << ": " << store.recovery_problem() << "; nothing was changed\n";
    return false;
  }
  const store::StoreStatus opened = OpenStoreFiles(store, kind);
  if (opened != store::StoreStatus::kOk) {
    err << kCommand << ": the " << what << " cannot be opened: " << store::StatusText(opened)
        << " (" << static_cast<int>(opened) << "); nothing was changed\n";
    return false;
  }
  *report = kind == Exchanged::kInventory ? exchange::ImportInventory(store, csv, options)
                                          : exchange::ImportCustomers(store, csv, options);
  // What was committed is in the log: a close that fails is written back by the next start.
  static_cast<void>(CloseStoreFiles(store, kind));
  return true;
}

}  // namespace

int RunImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              const std::optional<ExchangeLimits>& given_limits) {
  CommandArgs split;
  int status = kExchangeDone;
  if (!SplitArgs(kCommand, args, {}, {"--dry-run", "--verbose"}, 2, &split, err, &status)) {
    return status;
  }
  if (split.words.size() < 2) {
    err << kCommand << ": say what to import (inventory or customers) and from which file\n"
        << kImportUsage;
    return cli::kExitUsage;
  }
  const std::string& what = split.words[0];
  const std::string& path = split.words[1];
  if (what != "inventory" && what != "customers") {
    err << kCommand << ": '" << what << "' cannot be imported: say inventory or customers\n";
    return cli::kExitUsage;
  }
  const Exchanged kind = what == "inventory" ? Exchanged::kInventory : Exchanged::kCustomers;
  const bool dry_run = split.flags.count("--dry-run") != 0;
  std::string csv;
  if (!ReadInput(path, &csv)) {
    err << kCommand << ": " << path << ": cannot be read; nothing was changed\n";
    return kExchangeFailed;
  }

  OpenedShop shop;
  if (!OpenShop(kCommand, split.folder, kind, "nothing was changed", err, &status, &shop)) {
    return status;
  }
  // Every import is first checked on copies of the files as the next start finds them: a dry
  // run, a file with errors and a file that changes nothing leave the shop's files untouched (not
  // even the log's write-back or a header rewritten at a close).
  ExchangeLimits limits{};
  if (given_limits) {
    limits = *given_limits;
  } else {
    // The limits the shop's settings give its entry screens (quillmark.conf and the environment).
    settings::Settings shop_settings;
    std::unique_ptr<platform::FileSystem> folder = platform::MakePosixFileSystem(split.folder);
    if (std::optional<std::string> refused =
            settings::LoadShopSettings(*folder, split.folder, &shop_settings)) {
      err << kCommand << ": " << *refused << "; nothing was changed\n";
      return kExchangeFailed;
    }
    limits = ExchangeLimits::Of(shop_settings);
  }
  exchange::ImportOptions options;
  options.dry_run = true;
  options.max_records = kind == Exchanged::kInventory ? limits.items : limits.customers;
  exchange::ImportReport report;
  if (!RunOnStore(shop.copies, kind, what, csv, options, &report, err)) return kExchangeFailed;
  const bool changes = report.Count(exchange::RowChange::kAdded) > 0 ||
                       report.Count(exchange::RowChange::kUpdated) > 0;
  if (report.errors.empty() && !dry_run && changes) {
    // The same import on the shop's own files, as one transaction.
    options.dry_run = false;
    report = exchange::ImportReport();
    if (!RunOnStore(*shop.folder, kind, what, csv, options, &report, err)) return kExchangeFailed;
  }
  if (!report.errors.empty()) {
    for (const std::string& error : report.errors) err << path << ": " << error << "\n";
    TellUnknownColumns(report, err);
    err << kCommand << ": " << report.errors.size()
        << (report.errors.size() == 1 ? " error" : " errors") << "; nothing was changed\n";
    return kExchangeFailed;
  }
  Tell(report, dry_run, split.flags.count("--verbose") != 0, out);
  return kExchangeDone;
}

}  // namespace qm::tools
