// quillmark-export: the inventory, the customers or the sales as a CSV file for a spreadsheet. It
// reads the shop's files without writing them, as the next start of the program would find them
// (changes still in the store's log included), under the shop's lock; while the program runs, from
// a read view of the files (every change committed before it), without the lock.
#include <iostream>

#include "cli/exit_status.h"
#include "cli/shop_command.h"
#include "exchange/exchange_commands.h"
#include "exchange/export.h"
#include "exchange/opened_shop.h"
#include "exchange/sales_export.h"
#include "journal/sales_journal.h"
#include "platform/output_file.h"

namespace qm::exchange {

const char* const kExportUsage =
    "usage: quillmark-export inventory|customers [--out FILE] [--shop FOLDER | FOLDER]\n"
    "       quillmark-export sales [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--out FILE]\n"
    "                              [--shop FOLDER | FOLDER]\n"
    "Writes the shop's inventory (in ISBN order), its customers (in name order) or its sales (in\n"
    "the order they were posted) as CSV for a spreadsheet: UTF-8, a header row, amounts as\n"
    "13.95, dates as YYYY-MM-DD, ISBN-13s as 978-0306406157, a text that a spreadsheet would\n"
    "take for a formula (beginning =, +, -, @) with an apostrophe before it. The shop is the\n"
    "one in FOLDER (default: the current folder);\n"
    "its files are only read. While the program runs on the shop it reads them as they stand\n"
    "with every change committed so far, and the clerk does not wait for it.\n"
    "  --out FILE        write FILE (whole, or not at all) instead of standard output; a FILE\n"
    "                    that is a FIFO or a device is written into, never replaced\n"
    "  --from, --to DAY  sales only: the days posted from and to DAY, both included\n"
    "The sales come from the journal QMKSALES.DAT, one row per line of a sale and one row for\n"
    "a paid-out or a payment received on account, with the columns\n"
    "  Invoice, Date, Time, Kind (sale, paid-out, received on account), Customer, Tender,\n"
    "  Description (of a paid-out or a payment received on account), Line (A to N), ISBN,\n"
    "  ISBN-13, Title, Quantity, Price (charged for one), Cost (of one), Sale price (yes or\n"
    "  no), Line amount, Sub-total, Tax, Discount, Amount due, Tendered, Change, Charged.\n"
    "An invoice's own columns and amounts repeat on each of its rows. A damaged journal is not\n"
    "exported at all.\n"
    "Exit status: 0 written, 1 not written (the reason on standard error), 2 wrong command\n"
    "line, 4 another of the shop's commands has the shop.\n";

namespace {

constexpr const char* kCommand = "quillmark-export";

// The entries of the sales export turned into rows together, a batch at a time, so that a
// journal of any length is written in bounded memory.
constexpr size_t kEntriesPerBatch = 256;

// The sales of the journal as the next start finds it; false, with the reason on `err`, when the
// journal cannot be read or is damaged: part of a month's sales must never pass for all of them
// (the rows written before are in the export's own file, which a failed run never hands on).
bool ReadSales(platform::FileSystem& files, const exchange::SalesDays& days, std::ostream& csv,
               std::ostream& err) {
  const std::string_view header = exchange::kSalesHeader;
  csv << header;
  std::vector<journal::JournalEntry> batch;
  const auto write_batch = [&] {
    // The rows of the batch without the header row that ExportSales puts first.
    csv << std::string_view(exchange::ExportSales(batch, days)).substr(header.size());
    batch.clear();
  };
  const journal::JournalWalk read = journal::WalkJournal(
      files,
      [&](journal::JournalEntry& entry) {
        batch.push_back(std::move(entry));
        if (batch.size() == kEntriesPerBatch) write_batch();
      },
      /*receipts=*/false);
  write_batch();
  std::string problem;
  if (!read.readable) {
    problem = "cannot be read";
  } else if (read.damage) {
    problem = journal::DescribeDamage(*read.damage);
  }
  if (!problem.empty()) {
    err << kCommand << ": " << journal::kJournalFileName << ": " << problem
        << "; nothing was exported. quillmark-check tells more.\n";
    return false;
  }
  return true;
}

// The records of the store of `kind` as the next start finds them; false, with the reason on `err`.
bool ReadRecords(platform::FileSystem& files, Exchanged kind, const std::string& what,
                 std::ostream& csv, std::ostream& err) {
  store::RecordStore store(files, kCommandStoreOptions);
  store::StoreStatus read = OpenStoreFiles(store, kind);
  if (read == store::StoreStatus::kOk) {
    read = kind == Exchanged::kInventory ? exchange::ExportInventory(store, csv)
                                         : exchange::ExportCustomers(store, csv);
  }
  if (read != store::StoreStatus::kOk) {
    err << kCommand << ": the " << what << " cannot be read: " << store::StatusText(read) << " ("
        << store::StatusNumber(read) << "); nothing was exported. quillmark-check tells more.\n";
    return false;
  }
  return true;
}

}  // namespace

bool ReadDays(const cli::CommandLine& split, std::string_view command, SalesDays* days,
              std::ostream& err) {
  for (const char* option : {"--from", "--to"}) {
    const std::string* given = split.Value(option);
    if (given == nullptr) continue;
    if (!exchange::IsIsoDate(*given)) {
      err << command << ": " << option << " \"" << *given << "\" is not a day written YYYY-MM-DD\n";
      return false;
    }
    (std::string_view(option) == "--from" ? days->from : days->to) = *given;
  }
  if (days->from && days->to && *days->from > *days->to) {
    err << command << ": --from " << *days->from << " is after --to " << *days->to << "\n";
    return false;
  }
  return true;
}

int RunExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  cli::CommandLine split;
  if (std::optional<int> wrong = cli::ReadShopCommandLine(
          args, kCommand, kExportUsage, {.with_value = {"--out", "--from", "--to"}, .words = 1},
          &split, err)) {
    return *wrong;
  }
  if (split.words.empty()) {
    err << kCommand << ": say what to export: inventory, customers or sales\n" << kExportUsage;
    return cli::kExitUsage;
  }
  const std::string& what = split.words.front();
  if (what != "inventory" && what != "customers" && what != "sales") {
    err << kCommand << ": '" << what << "' cannot be exported: say inventory, customers or "
        << "sales\n";
    return cli::kExitUsage;
  }
  const Exchanged kind = what == "inventory"   ? Exchanged::kInventory
                         : what == "customers" ? Exchanged::kCustomers
                                               : Exchanged::kSales;
  exchange::SalesDays days;
  if (kind != Exchanged::kSales &&
      (split.Value("--from") != nullptr || split.Value("--to") != nullptr)) {
    err << kCommand << ": --from and --to choose days of the sales; the " << what
        << " has no days\n";
    return cli::kExitUsage;
  }
  if (!ReadDays(split, kCommand, &days, err)) return cli::kExitUsage;

  // The files as the next start finds them, or a view of them while the program runs: the shop's
  // own are only read.
  const std::string* out_file = split.Value("--out");
  return ReadShop(kCommand, split.shop.path, kind, "nothing was exported", err,
                  [&](OpenedShop& shop, std::ostream& said) {
                    store::ReadView* view = shop.next_start.view();
                    const platform::Producer produce = [&](std::ostream& csv) {
                      const bool read = kind == Exchanged::kSales
                                            ? ReadSales(shop.next_start, days, csv, said)
                                            : ReadRecords(shop.next_start, kind, what, csv, said);
                      // A view the program's write-back broke hands nothing on: the run is made
                      // again.
                      return read && (view == nullptr || !view->broken());
                    };
                    bool produced = false;
                    std::string problem;
                    if (out_file == nullptr) {
                      const bool sent = platform::ThroughSpool(
                          produce,
                          [&](std::istream& text) {
                            out << text.rdbuf();
                            out.flush();
                            return static_cast<bool>(out);
                          },
                          &produced, &problem);
                      if (!sent && produced)
                        said << kCommand << ": the standard output " << problem << "\n";
                      return sent ? cli::kExitDone : cli::kExitFailed;
                    }
                    if (!platform::WriteOutput(*out_file, produce, &produced, &problem)) {
                      if (produced || !problem.empty())
                        said << kCommand << ": " << *out_file << " " << problem << "\n";
                      return cli::kExitFailed;
                    }
                    return cli::kExitDone;
                  });
}

}  // namespace qm::exchange
