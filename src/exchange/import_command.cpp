// quillmark-import: a spreadsheet's CSV file read into the inventory or the customers under the
// shop's lock (it refuses while the program runs): every row checked and planned first in a dry
// run on the files as the next start finds them, then, for a sound file, read again and stored.
// Both readings go one row at a time, so the memory taken is bounded whatever the file's length.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "cli/exit_status.h"
#include "cli/shop_command.h"
#include "exchange/exchange_commands.h"
#include "exchange/import.h"
#include "exchange/opened_shop.h"
#include "platform/file_system.h"
#include "platform/output_file.h"
#include "settings/settings_file.h"

namespace qm::exchange {

const char* const kImportUsage =
    "usage: quillmark-import inventory|customers FILE [--dry-run] [--truncate] [--verbose]\n"
    "                        [--shop FOLDER | FOLDER]\n"
    "       quillmark-import delivery FILE --supplier NAME [--dry-run] [--shop FOLDER | FOLDER]\n"
    "Reads a CSV file (UTF-8, a header row naming its columns, fields separated by commas,\n"
    "semicolons or tabs) into the inventory or the customers of the shop in FOLDER (default:\n"
    "the current folder). An ISBN (a customer's name) not on file is added; one on file has the\n"
    "columns given changed. Every row is checked first: a file with errors is listed line by\n"
    "line and changes nothing; otherwise the whole file is stored at once. FILE - reads\n"
    "standard input. It does not run while the program runs on the shop.\n"
    "A delivery FILE (ISBN, quantity, cost, title, price; a header row naming them may come\n"
    "first) is received from the supplier NAME as one delivery: the quantities are added to\n"
    "the stock, books not on file are added with their title, price and cost, and the value of\n"
    "the inventory grows by the cost; all of it at once, or nothing when any row is wrong.\n"
    "  --supplier NAME  the delivery's supplier, the source of the books it adds\n"
    "  --dry-run    check and tell what would be done; write nothing\n"
    "  --truncate   cut a text too long for its field to the field, listing each cut\n"
    "  --verbose    tell what became of each row\n"
    "Exit status: 0 done, 1 nothing changed (the reason on standard error), 2 wrong command\n"
    "line, 4 the program runs on the shop.\n";

ExchangeLimits ExchangeLimits::Of(const settings::Settings& shop) {
  // The entry screens refuse an Add once the file holds the limit; the import refuses a new
  // record while the file holds more than its count.
  return {shop.item_limit - 1, shop.customer_limit - 1};
}

bool ShopLimits(const char* command, const std::string& folder_path,
                const std::optional<ExchangeLimits>& given, ExchangeLimits* limits,
                std::ostream& err) {
  if (given) {
    *limits = *given;
    return true;
  }
  // The limits the shop's settings give its entry screens (quillmark.conf and the environment).
  settings::Settings shop_settings;
  std::unique_ptr<platform::FileSystem> folder = platform::MakePosixFileSystem(folder_path);
  if (std::optional<std::string> refused =
          settings::LoadShopSettings(*folder, folder_path, &shop_settings)) {
    err << command << ": " << *refused << "; nothing was changed\n";
    return false;
  }
  *limits = ExchangeLimits::Of(shop_settings);
  return true;
}

namespace {

constexpr const char* kCommand = "quillmark-import";

// The most unknown column names listed.
constexpr size_t kMostUnknownShown = 20;

// The words for a separator in the report.
const char* SeparatorWords(char separator) { return separator == ';' ? "semicolons (;)" : "tabs"; }

// Each message of the list, then how many more there were.
void TellListed(const exchange::Listed& listed, const std::string& before, const char* more,
                std::ostream& out) {
  for (const std::string& line : listed.lines) out << before << line << "\n";
  if (listed.left_off > 0) out << before << "and " << listed.left_off << " " << more << "\n";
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
  const std::vector<std::string>& unknown = report.unknown_columns;
  if (!unknown.empty()) {
    out << "Columns not known, read past:";
    for (size_t i = 0; i < unknown.size() && i < kMostUnknownShown; ++i) {
      out << (i == 0 ? " " : ", ") << '"' << unknown[i] << '"';
    }
    if (unknown.size() > kMostUnknownShown) {
      out << " and " << unknown.size() - kMostUnknownShown << " more";
    }
    out << "\n";
  }
}

void Tell(const exchange::ImportReport& report, char separator, bool dry_run, bool verbose,
          std::FILE* rows, std::ostream& out) {
  if (separator != ',') out << "Read as separated by " << SeparatorWords(separator) << ".\n";
  TellUnknownColumns(report, out);
  if (verbose) {
    // What became of each row, as the dry run kept it.
    std::rewind(rows);
    char piece[4096];
    for (size_t n = 0; (n = std::fread(piece, 1, sizeof piece, rows)) > 0;) out.write(piece, n);
  }
  using exchange::RowChange;
  out << (dry_run ? "Would add " : "Added ") << report.Count(RowChange::kAdded)
      << (dry_run ? ", update " : ", updated ") << report.Count(RowChange::kUpdated) << ", "
      << report.Count(RowChange::kUnchanged) << " unchanged"
      << (dry_run ? ". Dry run: nothing was written.\n" : ".\n");
}

// Opens the store over `files`, runs the import of `csv` and closes the files again (the last
// close writes what was committed back to the files; a failure there is written back by the next
// start, from the log). False when the files cannot be opened: the reason is on `err`.
bool RunOnStore(platform::FileSystem& files, Exchanged kind, const std::string& what,
                std::istream& csv, const exchange::ImportOptions& options,
                exchange::ImportReport* report, std::ostream& err) {
  store::RecordStore store(files, kCommandStoreOptions);
  store.set_checkpoint_bytes(kCommandCheckpointBytes);
  if (store.Recover() != store::StoreStatus::kOk) {
    err << kCommand << ": " << store.recovery_problem() << "; nothing was changed\n";
    return false;
  }
  const store::StoreStatus opened = OpenStoreFiles(store, kind);
  if (opened != store::StoreStatus::kOk) {
    err << kCommand << ": the " << what << " cannot be opened: " << store::StatusText(opened)
        << " (" << store::StatusNumber(opened) << "); nothing was changed\n";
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
  cli::CommandLine split;
  if (std::optional<int> wrong =
          cli::ReadShopCommandLine(args, kCommand, kImportUsage,
                                   {.flags = {"--dry-run", "--truncate", "--verbose"},
                                    .with_value = {"--supplier"},
                                    .words = 2},
                                   &split, err)) {
    return *wrong;
  }
  if (split.words.size() < 2) {
    err << kCommand
        << ": say what to import (inventory, customers or delivery) and from which file\n"
        << kImportUsage;
    return cli::kExitUsage;
  }
  const std::string& what = split.words[0];
  const std::string& path = split.words[1];
  const std::string* supplier = split.Value("--supplier");
  if (what == "delivery") {
    if (supplier == nullptr) {
      err << kCommand << ": say the delivery's supplier with --supplier NAME\n";
      return cli::kExitUsage;
    }
    if (split.Has("--truncate") || split.Has("--verbose")) {
      err << kCommand << ": --truncate and --verbose are not for a delivery\n";
      return cli::kExitUsage;
    }
    return RunDeliveryImport(path, *supplier, split.shop, split.Has("--dry-run"), given_limits, out,
                             err);
  }
  if (what != "inventory" && what != "customers") {
    err << kCommand << ": '" << what
        << "' cannot be imported: say inventory, customers or delivery\n";
    return cli::kExitUsage;
  }
  if (supplier != nullptr) {
    err << kCommand << ": --supplier is for a delivery only\n";
    return cli::kExitUsage;
  }
  const Exchanged kind = what == "inventory" ? Exchanged::kInventory : Exchanged::kCustomers;
  const bool dry_run = split.Has("--dry-run");
  // The file is read twice (the dry run, then the import): standard input is kept in a
  // temporary file for the second reading.
  std::ifstream file;
  if (path != "-") {
    file.open(path, std::ios::binary);
  } else if (!platform::SpoolInput(std::cin, &file)) {
    err << kCommand << ": standard input cannot be kept for the import; nothing was changed\n";
    return cli::kExitFailed;
  }
  if (!file) {
    err << kCommand << ": " << path << ": cannot be read; nothing was changed\n";
    return cli::kExitFailed;
  }

  OpenedShop shop;
  int status = cli::kExitDone;
  if (!OpenShop(kCommand, split.shop.path, kind, "nothing was changed", err, &status, &shop)) {
    return status;
  }
  // Every import is first tried on the files as the next start finds them, writing nothing: a
  // dry run, a file with errors and a file that changes nothing leave the shop's files
  // untouched (not even the log's write-back or a header rewritten at a close).
  ExchangeLimits limits{};
  if (!ShopLimits(kCommand, split.shop.path, given_limits, &limits, err)) return cli::kExitFailed;
  // What became of each row, kept on disk for --verbose until the end.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> rows(std::tmpfile(), &std::fclose);
  exchange::ImportOptions options;
  options.dry_run = true;
  options.max_records = kind == Exchanged::kInventory ? limits.items : limits.customers;
  options.truncate = split.Has("--truncate");
  const bool verbose = split.Has("--verbose");
  if (verbose && rows) {
    options.each_row = [&](const exchange::RowOutcome& row) {
      std::fprintf(rows.get(), "line %d: %s %s\n", row.line, Verb(row.change), row.what.c_str());
    };
  }
  exchange::ImportReport report;
  if (!RunOnStore(shop.next_start, kind, what, file, options, &report, err)) {
    return cli::kExitFailed;
  }
  if (file.bad()) {
    err << kCommand << ": " << path << ": cannot be read; nothing was changed\n";
    return cli::kExitFailed;
  }
  const char separator = report.separator;
  const bool changes = report.Count(exchange::RowChange::kAdded) > 0 ||
                       report.Count(exchange::RowChange::kUpdated) > 0;
  if (report.errors.empty() && !dry_run && changes) {
    // The same import on the shop's own files, read again from the start.
    file.clear();
    file.seekg(0);
    options.dry_run = false;
    options.each_row = nullptr;
    exchange::ImportReport stored;
    if (!RunOnStore(*shop.folder, kind, what, file, options, &stored, err)) {
      return cli::kExitFailed;
    }
    if (!stored.errors.empty()) {
      TellListed(stored.errors, path + ": ", "more errors", err);
      if (stored.stored_before_failure > 0) {
        err << kCommand << ": the changes of the first " << stored.stored_before_failure
            << " rows changed are stored, the others not; the files are sound. Import the same "
               "file again once the reason is mended: the rows stored then count as unchanged\n";
      } else {
        err << kCommand << ": nothing was changed\n";
      }
      return cli::kExitFailed;
    }
    stored.counts[0] = report.counts[0];
    stored.counts[1] = report.counts[1];
    stored.counts[2] = report.counts[2];
    report = std::move(stored);
  }
  if (!report.errors.empty()) {
    TellListed(report.errors, path + ": ", "more errors", err);
    TellUnknownColumns(report, err);
    bool too_long = false;
    for (const std::string& error : report.errors.lines) {
      too_long = too_long || error.find("the field holds") != std::string::npos;
    }
    if (too_long && !options.truncate) {
      err << kCommand << ": --truncate cuts such texts to their field, listing each cut\n";
    }
    err << kCommand << ": " << report.errors.size()
        << (report.errors.size() == 1 ? " error" : " errors") << "; nothing was changed\n";
    return cli::kExitFailed;
  }
  TellListed(report.warnings, path + ": ", "more warnings", err);
  Tell(report, separator, dry_run, verbose && rows, rows.get(), out);
  return cli::kExitDone;
}

}  // namespace qm::exchange
